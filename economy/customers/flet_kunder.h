#pragma once

// "Fletning af kunder": two customers side by side; what hangs on customer 1 moves to customer 2
// and customer 1 is deleted.

#include "economy/core/uvo_base_form.h"

#include <QString>

class QLabel;
class QPushButton;

namespace db {
class Transaction;
}

// One side of the merge as read from the database.
struct TPartner
{
    int PartnerId = 0;
    int EksterntId = 0;
    QString SystemId;
    QString Fornavn;
    QString Efternavn;
    QString Adresse1;
    QString Adresse2;
    QString Postnr;
    QString Partnernr;
    QString Cpr;
    int Abonnementer = 0; // running ones
    int Rykkere = 0;
    int Posteringer = 0;
    int Fakturaer = 0;
    int Kladdelinjer = 0;
    bool NetsTilmeldt = false;

    // Raises when the partner is not a live partner of the set of books.
    void Load(db::Transaction &Transaction, int RegnskabsId, int Id);
    // The lines under "Yderligere information:".
    QString Information() const;
};

// Why customer 1 may not be merged away; empty when it may.
QString MergeRefusal(const TPartner &Kunde1);
// Moves the rows of Slettes to Beholdes and deletes Slettes in Transaction, left to the caller
// to commit; a failure moves nothing.
void MergePartners(db::Transaction &Transaction, int Slettes, int Beholdes, int RegnskabsId);

class TfrmFletPartnere : public TBaseFormUvo
{
    Q_OBJECT

public:
    TfrmFletPartnere(QWidget *Owner, db::Transaction &Transaction, int PartnerId1, int PartnerId2);

    // True after a merge, with the kept partner in KeptPartnerId; false on cancel.
    static bool Execute(QWidget *Owner, int PartnerId1, int &KeptPartnerId,
                        db::Transaction &Transaction, int PartnerId2);

    const TPartner &Kunde1() const { return *kunde1; }
    const TPartner &Kunde2() const { return *kunde2; }

    void btnBytClick();
    void btnFletClick();

    QLabel *lblKunde1;
    QLabel *lblKunde2;
    QLabel *lblInfo1;
    QLabel *lblInfo2;
    QPushButton *btnByt;
    QPushButton *btnFlet;
    QPushButton *btnAnnuller;

private:
    void redraw();

    db::Transaction &transaction;
    TPartner partnerA;
    TPartner partnerB;
    TPartner *kunde1 = &partnerA;
    TPartner *kunde2 = &partnerB;
};
