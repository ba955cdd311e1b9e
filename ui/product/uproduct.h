#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// The product editor: lists every product with its templet and creates, renames and
// deletes products (users included). Every change is written the moment it is confirmed.
class TfrmProduct : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmProduct(QWidget *owner = nullptr);

    QLabel *lblNote;
    QTreeWidget *lvProducts;
    QPushButton *btnNew;
    QPushButton *btnEdit;
    QPushButton *btnDelete;
    QPushButton *btnClose;
    QPushButton *btnHelp;

    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnHelpClick();
};
