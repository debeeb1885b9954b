#pragma once
// TFormNotice: the window that lists the entity types the DXF reader passed over
// after a load, with the address to send them to.

#include <QDialog>
#include <string>
#include <vector>

class QListWidget;
class QPushButton;
class QTextEdit;

namespace tovrin {

namespace app {
class LinkLabel;
}

class TFormNotice : public QDialog {
    Q_OBJECT
  public:
    explicit TFormNotice(QWidget* parent = nullptr);

    // Lists every code in ListBox1 in order, shows the window modally and empties
    // the list once it has closed.
    void ShowSkipped(const std::vector<std::string>& codes);

    // Opens a mail to the support address.
    void Label2Click();

    QListWidget* ListBox1() const { return ListBox1_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // The designed outer size, widened when the system font needs more room
    // for the notice's longest line.
    QSize OuterSize() const;

    QTextEdit* Memo1_ = nullptr;
    QListWidget* ListBox1_ = nullptr;
    app::LinkLabel* Label2_ = nullptr;
    QPushButton* OKButton_ = nullptr;
};

}  // namespace tovrin
