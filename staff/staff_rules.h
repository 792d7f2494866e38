#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One row of the roles dialog's table: whether the staff member holds the role, its designation
// as shown ("*" after a role transferred to STIL), its id and the STIL flag.
struct TPersonaleRolle
{
    bool Valgt = false;
    QString Betegnelse;
    int Id = 0;
    bool Ws10 = false;
};

// The designations of the held roles in list order, each without its "*", joined by ", ".
QString RolesText(const QList<TPersonaleRolle> &Roller);

// The staff-text suggestions of a school; in Greenland the standard titles follow, each only
// once.
QStringList StaffTextSuggestions(const QStringList &FromDatabase, bool Greenland);
const QStringList &GreenlandStaffTitles();

// The save checks' two texts joined into the save's message: the first text (initials and
// e-mail) before the second (phones); empty when both are blank.
QString JoinSaveMessages(const QString &First, const QString &Second);

// A phone editor's text as its column stores it: null for an empty editor, else the number
// without blanks and tabs when the school has a phone format.
QVariant PhoneColumnValue(const QString &EditorText);

// The name and address fields are hidden from the protection date on (a set date earlier than
// now).
bool StaffAddressHidden(const QVariant &ProtectionStart, const QDateTime &Now);

// Whether the staff list shows the row: active rows always, inactive ones with "Vis inaktive".
bool StaffRowShown(const QVariant &Aktiv, bool VisInaktive);
// The computed columns of the staff list.
QVariant WebAktivValue(const QVariant &WebbrugerId);
QString AktivTekst(const QVariant &Aktiv);

// The messages of the initials and CPR fields.
QString InitialerFindesMessage();
QString RenameQuestion();
QString InitialerIkkeAendretMessage();
QString BrugernavnKonfliktMessage();
QString CprFindesMessage(const QString &Cpr);
