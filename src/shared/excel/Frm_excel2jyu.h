#pragma once
// The dialog that asks what to do while the user's office is running.

#include <QDialog>

class QRadioButton;
class QPushButton;

namespace kx {

class Frm_excel2jyu : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Tyudan, Zokkou, AutoQuit };

    explicit Frm_excel2jyu(QWidget* parent = nullptr);
    Choice choice() const;
    void setChoice(Choice c);

protected:
    void showEvent(QShowEvent* event) override;
    // No frame button and no Escape: the dialog ends only through cmdF12.
    void reject() override {}

private:
    QRadioButton* optTyudan_;
    QRadioButton* optZokkou_;
    QRadioButton* optAutoQuit_;
    QPushButton* cmdF12_;
};

}  // namespace kx
