#pragma once
// TAboutForm: the modal about box of the Help menu, with the product name, the
// version and links to the home page and the support address.

#include <QDialog>

class QLabel;
class QPushButton;

namespace tovrin {

namespace app {
class BevelPanel;
class LinkLabel;
}  // namespace app

class TAboutForm : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutForm(QWidget* parent = nullptr);

    // Open the home page and a mail to the support address.
    void Label7Click();
    void Label9Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    app::BevelPanel* Panel1_ = nullptr;
    QLabel* Image1_ = nullptr;
    app::LinkLabel* Label7_ = nullptr;
    app::LinkLabel* Label9_ = nullptr;
    QPushButton* OKButton_ = nullptr;
};

}  // namespace tovrin
