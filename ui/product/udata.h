#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "records/productvalues.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

// The product data editor: one value per attribute of a product's templet. Values given
// with "Set Value" are written when another product is chosen and when the dialog closes,
// whichever way it closes; text typed for the selected row and not yet given is given to it
// by "OK" too. A failed write keeps the values in the dialog. A password attribute's value
// shows as dots, in the list and in the value field until "Show" is checked.
class TfrmProductData : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmProductData(QWidget *owner = nullptr);

    // The product whose values the list holds, 0 while none is shown.
    long long ShownProduct() const { return pid_; }
    // The list's rows with their marks, in list order.
    const std::vector<ValueRow> &Rows() const { return rows_; }
    // Shows product pid's values, as choosing its entry does; nothing for an unknown pid.
    void ShowProductOf(long long pid);
    // The field the selected row's value is edited in: mmVal, or edtSecret for a password
    // that is not shown.
    QWidget *ValueField() const;

    QLabel *lblNote;
    QComboBox *cbProducts;
    QTreeWidget *lvNvs;
    QPlainTextEdit *mmVal;
    QLineEdit *edtSecret;
    QPushButton *btnSetValue;
    QCheckBox *cbWantReturns;
    QCheckBox *cbShow;
    QPushButton *btnOK;
    QPushButton *btnCancel;
    QPushButton *btnHelp;

    // Saves the shown product's values, then shows the chosen entry's product.
    void cbProductsChange();
    void lvNvsSelectItem();
    void btnSetValueClick();
    void btnHelpClick();

    // Writes the changed rows of the shown product.
    void SaveValues();

    // Closing saves first; when the save fails the dialog stays open with its values.
    void done(int result) override;

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void ShowValue(const std::string &val);
    void ShowProduct(int entry);
    int SelectedPos() const;
    // The text of the field in use, and both fields' text.
    QString FieldText() const;
    void SetFieldText(const QString &text);
    // Puts the field that suits the selected row in place, keeping its text.
    void UpdateValueField();
    // Gives the field's text to row pos, as "Set Value" does.
    void GiveValue(int pos);

    std::vector<ProductEntry> entries_;  // entry i + 1 of cbProducts
    long long pid_ = 0;
    long long tid_ = 0;
    int shownEntry_ = 0;
    std::vector<ValueRow> rows_;  // parallel to the rows of lvNvs
    // The stored bytes of the value the field shows, given back unless the user edits it.
    std::string fieldBytes_;
    QString fieldText_;
    bool secretField_ = false;  // edtSecret is the field in use
};
