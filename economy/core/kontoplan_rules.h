#pragma once

// The chart of accounts' rules without a window: the answer to the account-number prompt, the
// checks before saving, the values the CSV import takes, and the statement of the account
// details' search.

#include <optional>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <utility>

// Account types by id.
enum TKontotype {
    KontotypeStatus = 1,
    KontotypeDrift = 2,
    KontotypeSum = 3,
    KontotypeOverskrift = 4
};

// The codes of KONTOTYPE_TILHOER with the names the grids show for them.
QList<std::pair<QVariant, QString>> KontoTilhoerKoder();

// The prompt of the account-number input box.
QString KontonrPrompt();

// The answer to the account-number prompt: the number, or the prompt to ask again with.
struct KontonrSvar
{
    std::optional<int> Kontonr;
    QString NytPrompt;
};
KontonrSvar CheckKontonrSvar(const QString &Answer, const QList<int> &ShownNumbers);

// One account row as the save validation reads it; Null values are empty.
struct KontoValideringsRaekke
{
    std::optional<int> Kontonr;
    std::optional<int> KontotypeId;
    QString Beskrivelse;
};
struct KontoValideringsFejl
{
    int Row = -1; // -1: every row is valid
    QString Message;
};
// The first failing row (in order) and its message; Kontonr is not checked for alternative-chart
// lines (CheckKontonr false).
KontoValideringsFejl ValidateKontoRaekker(const QList<KontoValideringsRaekke> &Rows,
                                          bool CheckKontonr = true);

// Removes every account of :REGNSKABS_ID in one statement, and none while a posting of those books
// (deleted or not) has an account.
QString SletHeleKontoplanSql();

// The CSV import's field values.
int ImportKontotypeId(const QString &Value);
// The stored owner code of an imported value, or nothing with Error set to the refusal.
std::optional<QString> ImportKontotypeTilhoer(const QString &Value, int LineNo,
                                              const QString &FieldName, QString &Error);
QString ImportBeskrivelse(const QString &Value);

// The CSV import's check of one run, field by field in the component's order: converts the values
// and sets Error for a number that is not a positive whole number, one already in the chart or
// imported earlier in the file, an empty description, a range bound that is not a whole number, a
// sum whose "Til konto" is below its "Fra konto", and an owner code outside the accepted ones.
class KontoplanImportKontrol
{
public:
    explicit KontoplanImportKontrol(QSet<int> ChartNumbers);
    void Check(const QString &Field, QString &Value, QString &Error, int LineNo);

private:
    void startLine(int LineNo);

    QSet<int> chart, file;
    int line = -1;
    bool lineError = false;
    std::optional<int> lineNumber, lineType, lineFra;
};

// One account of the carried standard chart.
struct StandardKonto
{
    int Kontonr = 0;
    QString Beskrivelse;
    int KontotypeId = 0;
    QString Tilhoer;
    int Fra = 0;
    int Til = 0;
};
// The standard chart's file: a header, then number;description;type id;owner code;from;to.
QList<StandardKonto> ReadStandardKontoplan(const QByteArray &Csv);

// The account details' search: the statement, and whether it binds :KONTONR and :PARTNERNR.
struct KontoDetaljerSoegning
{
    QString Sql;
    bool BindKontonr = false;
    bool BindPartnernr = false;
};
// KontoNr 0 means no account; an empty KundeNr no customer. The collective account ids go into
// the statement only as whole numbers.
KontoDetaljerSoegning KontoDetaljerSql(int KontoNr, const QString &KundeNr, int SamleDebitorKontoId,
                                       int SamleKreditorKontoId);
