#pragma once
// A panel in the classic raised style: an outer raised bevel and an inner lowered
// bevel, each `bevelWidth` pixels wide, around an area of one colour.

#include <QColor>
#include <QWidget>

namespace tovrin::app {

class BevelPanel : public QWidget {
  public:
    explicit BevelPanel(QWidget* parent = nullptr);

    int bevelWidth() const { return bevelWidth_; }
    void setBevelWidth(int width);
    // The colour inside the bevels; the palette's window colour until set.
    QColor fillColor() const;
    void setFillColor(const QColor& color);
    // The area inside both bevels.
    QRect innerRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int bevelWidth_ = 1;
    QColor fill_;
};

}  // namespace tovrin::app
