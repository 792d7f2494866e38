#pragma once

#include <QWidget>

class QListWidget;
class QPushButton;
class TUdskriftSortering;

// The sort criteria of the template chooser: the criteria in their order, moved up and down one
// place at a time; the list and the object's order change together.
class TfrUdskriftSortering : public QWidget
{
    Q_OBJECT

public:
    explicit TfrUdskriftSortering(QWidget *parent = nullptr);

    void SetSortering(TUdskriftSortering *sortering);

    void btnFlytOpClick();
    void btnFlytNedClick();

private:
    void focusedRowChanged();
    void moveFocused(int by);

    TUdskriftSortering *Sortering = nullptr;
    QListWidget *lstKolonner;
    QPushButton *btnFlytOp;
    QPushButton *btnFlytNed;
};
