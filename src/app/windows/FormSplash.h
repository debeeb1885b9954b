#pragma once
// TFormSplash: the borderless window with the picture and the version that
// start-up shows while the other windows are built. It stays until its timer has
// ticked once, so it is up for its whole display time however fast start-up is.

#include <QWidget>

class QLabel;
class QTimer;

namespace tovrin {

namespace app {
class BevelPanel;
}

class TFormSplash : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDisplayMs = 3000;

    explicit TFormSplash(int displayMs = kDisplayMs, QWidget* parent = nullptr);

    // May the window close? Yes exactly when Timer1 has stopped, at its first tick.
    bool FormCloseQuery() const;
    QTimer* Timer1() const { return Timer1_; }

  public slots:
    // The display time is over: the timer stops for good.
    void Timer1Timer();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    app::BevelPanel* Panel1_ = nullptr;
    QLabel* Image1_ = nullptr;
    QLabel* Label1_ = nullptr;
    QTimer* Timer1_ = nullptr;
};

}  // namespace tovrin
