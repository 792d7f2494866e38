#pragma once

#include <functional>
#include <optional>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Widget-free rules of the preferences window and of the transport-criterion editor.

// --- CPR change notification report --------------------------------------------------------------

// One report category: its bit and its captions in the daily and the summary report (a caption
// with "&&" shows one ampersand).
struct TNotifyKategori
{
    int Bit;
    QString DagTekst;
    QString SumTekst;
};

// The categories in the order the report lists them; bits 4 and 16384 are not used.
const QList<TNotifyKategori> &NotifyKategorier();
// The bits of every category.
int AlleNotifyKategoriBits();
// The school-move category, the only one the Greenland variant reports.
constexpr int NotifySkoleflytBit = 8192;
// The category bits a school may report on: all in Denmark, only school moves in Greenland.
int TilladteNotifyBits(bool Greenland);
// What is stored of the ticked bits: only the allowed ones.
int NotifyBitsToStore(int Ticked, bool Greenland);

struct TNotifyUgedag
{
    int Bit;
    QString Tekst;
};
// "Mandag" 1 .. "Fredag" 16.
const QList<TNotifyUgedag> &NotifyUgedage();

// The dates the report shows: only those after 30 December 1899 (the zero date of the store).
bool IsShownNotifyDate(const QDate &Date);

// --- Program and communication tabs --------------------------------------------------------------

// The phone formats offered for the country; the first, "Ingen valgt", is no format.
QStringList TelefonFormater(bool Greenland);
// The index of the school's format in the list, or 0 ("Ingen valgt") when it is not there.
int TelefonFormatIndex(const QStringList &Formats, const QString &Format);

// The sync box of the communication tab: an administration lets private schools send it data; a
// school with its own database sends data to administrations.
struct TSyncBoks
{
    bool Visible = false;
    QString Caption;
    QString SettingKey;
};
TSyncBoks SyncBoksFor(bool Forvaltning, bool HarEgenDatabase);
// The application log text of a changed sync box.
QString SyncLogTekst(const QString &Caption, bool Checked);

// Whether the base-calendar box may be used: no VIS_PLOVI2_GRUNDKALENDER row, or the value 1.
bool Plovi2GrundkalenderEnabled(const std::optional<QString> &Value);

// The stored text of a yes/no setting, and a stored text read back ("1" is yes).
QString BoolSetting(bool Value);
bool IsSettingOn(const QString &Value);

// --- School data -------------------------------------------------------------------------------

// LAST_UPDATE_BY of a school row: the user's name, a blank and the date as "dd-mm-yyyy".
QString LastUpdateBy(const QString &UserName, const QDate &Today);

// The demo school's type button: shown for a private school with its own database that is not a
// production database; a boarding school (123) becomes a private school (121) and the other way.
struct TSkoletypeSkift
{
    bool Visible = false;
    QString Caption;
    int NewSkoletypeId = 0;
};
TSkoletypeSkift SkoletypeSkiftFor(bool PrivatMedEgenDatabase, bool IsNotPdb, bool Efterskole);

// The combined validation message of the school data: the e-mail text, then the phone text,
// joined by CR LF when both exist; empty when both are empty.
QString JoinValidationTexts(const QString &EmailFejl, const QString &TelefonFejl);

// --- Photographer access code
// ---------------------------------------------------------------------

// Ten decimal digits from the source, which gives uniformly random 32-bit values; values that
// would favour some digits are drawn again.
QString FotografAdgangskodeFrom(const std::function<quint32()> &Random);
// Ten digits from the system's cryptographically secure source.
QString NewFotografAdgangskode();

// --- Transport criteria --------------------------------------------------------------------------

struct TBefordringsKriterieInput
{
    QString Tekst;
    QString KlasseFra;
    QString KlasseTil;
    QString MinAfstand;
};

struct TBefordringsKriterie
{
    QString Tekst;
    int KlasseFra = 0;
    int KlasseTil = 0;
    double MinAfstand = 0;
    int FarligSkolevej = 0;
};

// "Følgende felter skal udfyldes:" and the names of the empty fields, one a line; empty when
// every field is filled.
QString MissingKriterieFelter(const TBefordringsKriterieInput &Input);
// The message for a distance text that is no valid distance, else empty. In edit mode the
// unchanged preset text is always accepted.
QString ValidateAfstand(const QString &Text, bool EditMode, const QString &Preset);
// A valid distance text as a number (decimal comma).
double ParseAfstand(const QString &Text);
// The distance as the editor presets it: two decimals with a decimal comma.
QString AfstandTekst(double Afstand);
// The message for class fields that are not whole numbers, else empty.
QString ValidateKlasser(const TBefordringsKriterieInput &Input);
