#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// The ticked boxes of the tab "Prøve" of the exam mass change.
struct TProveMasseValg
{
    bool Betegnelse = false;
    bool Provetermin = false;
    bool Provelokaler = false;
    bool Forberedelseslokaler = false;
    bool Dato1 = false;
    bool Dato2 = false;
};

// The SET list of the ticked boxes, of fixed column names only; empty when none is ticked.
QString ProveMasseTildelinger(const TProveMasseValg &Valg);
// "UPDATE TPROVE SET ... WHERE (ID IN (...))" over the exam ids (whole numbers only); empty when
// nothing is ticked or there is no exam.
QString ProveMasseUpdateSql(const TProveMasseValg &Valg, const QList<int> &ProveIds);

// What the tab "Censor/Lærer" holds when "Tilføj" is pressed.
struct TTilforordnetInput
{
    bool TypeValgt = false;
    bool SkoleVist = false;
    bool LaererVist = false;
    QVariant SkoleId; // the chosen school, null for none
    QVariant LarerId; // the chosen teacher, null for none
    QString Fornavn, Efternavn, Adresse, Postnr, Telefon, Mobil, Email;
};

// The values of one TPROVE_TILFORORDNET row but its exam.
struct TTilforordnetRaekke
{
    int Type = 0; // 2 teacher, 1 censor, 0 neither
    QVariant SkoleId;
    QVariant LarerId;
    QString Fornavn, Efternavn, Adresse, Telefon, Mobil, Email;
    QVariant Postnr; // null unless the field is a whole number
};
TTilforordnetRaekke TilforordnetRaekke(const TTilforordnetInput &Input);

// A postcode field's value: the whole number it holds, else null.
QVariant PostnrEllerNull(const QString &Tekst);

// The check of "Tilføj" that fails first, with the box to show; none when the person may be
// added. A person without a type cannot be stored: the database knows only censors and teachers.
struct TTilfoejFejl
{
    enum Felt { Ingen, Email, Telefon, Mobil, Type } felt = Ingen;
    QString tekst;
};
TTilfoejFejl TilfoejKontrol(const TTilforordnetInput &Input);

// The e-mail error box of "Tilføj".
QString ProveMasseEmailFejl();
