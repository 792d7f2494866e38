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

// --- web access, deletion and the list's commands --------------------------------------------

// The question of "Slet web bruger" for the number of selected rows.
QString SletWebBrugerQuestion(int Antal);
QString SletLaererQuestion();
// The second question for a staff member still in use.
QString LaererIBrugQuestion(const QString &Navn);
// The staff members whose deletion failed, each with the database's text.
QString SletLaererFejlMessage(const QStringList &NavneOgFejl);

// The departments of the "Kopiere personale" submenu: every department of the name list but the
// chosen one and those named "ALLE" (any case), in list order.
QList<std::pair<QString, int>>
KopierPersonaleAfdelinger(const QList<std::pair<QString, int>> &Navne, int ValgtSkoleId);
// "Kopiere personale" is enabled unless the chosen department is named "ALLE" (any case).
bool KopierPersonaleEnabled(const QString &ValgtAfdelingNavn);
// The message naming the staff not copied; empty when all were copied.
QString IkkeKopieretMessage(const QStringList &EksistererIForvejen);

// The CPR numbers of the library-system file: the ten characters from the second on of each line,
// in line order.
QStringList DantekCprNumre(const QStringList &Lines);
QString DantekFileName(const QDate &Dato);
extern const char *const DantekExportedFields;

// --- the creation wizard -----------------------------------------------------------------------

// The wizard's pages, from 0: name and CPR, address, contact data, roles.
enum TGuideSide { GuideNavnCpr = 0, GuideAdresse = 1, GuideKontakt = 2, GuideRoller = 3 };

// The person data come from the CPR register: the address page is skipped.
bool GuideSkipAdresse(bool OpdaterFraCpr, const QString &CprTekst);
int GuideNaesteSide(int Side, bool SkipAdresse);
int GuideForrigeSide(int Side, bool SkipAdresse);
bool GuideFremEnabled(bool InitialerAccepteret, bool CprIBrug, bool OpdaterFraCpr,
                      const QString &CprTekst);
// A typed CPR number is looked up only when it passes the check digit and differs from the one
// looked up last: a typo must not fetch a stranger's data, nor a repeated key ask again.
bool GuideSkalSlaaOp(const QString &Digits, const QString &SidstSlaaetOp);
