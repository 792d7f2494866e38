/*
 * Shared groundwork of the school printouts: the run of a print from choosing a template to
 * closing the job, and helpers for ids, sorting, template variables and person numbers. A printout
 * creates a TSkoleUdskrift, defines its variables, calls ChooseAndStart, prints only if that
 * returned true, and finishes with End. The class owns the controller and works on the
 * controller's report job. Faults that the user can put right are thrown as exceptions with a
 * readable message.
 */
#include "printing/library/skole_udskrift.h"

#include "core/db/dataset.h"
#include "core/db/query.h"
#include "core/dm/dm_common.h"
#include "core/log/log_repository.h"
#include "core/printdata/mem_data.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/controller/udskrift_sortering.h"
#include "printing/engine/engine.h"

#include <cmath>
#include <QApplication>
#include <QMainWindow>
#include <QSet>
#include <stdexcept>

namespace printing {

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

} // namespace

// Stops a template made for another kind of printout. Case and surrounding spaces do not matter,
// and a template without the variable is refused with the same message as one with a wrong value.
void CheckUdskriftstype(report::Engine &LL, const QString &Expected)
{
    QString contents;
    if (LL.LlGetUserVariableContents(QStringLiteral("@UDSKRIFTSTYPE"), contents) < 0 ||
        contents.trimmed().toUpper() != Expected.trimmed().toUpper())
        fail(QStringLiteral("Den valgte skabelon kan ikke benyttes til denne udskrift."));
}

// Keeps what stands before the first point, so decimals are cut and not rounded: "12.75" gives 12.
// Empty text, "abc" and ".5" give no value.
std::optional<int> UserNumberValue(const QString &Contents)
{
    const QString whole = Contents.section(QLatin1Char('.'), 0, 0).trimmed();
    bool ok = false;
    const int value = whole.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Tells a missing variable from one that holds no whole number, so the user can see what to
// correct in the template.
int ReadUserNumber(report::Engine &LL, const QString &Name)
{
    QString contents;
    if (LL.LlGetUserVariableContents(Name, contents) < 0)
        fail(QStringLiteral("Den valgte skabelon har ikke brugervariablen \"%1\", som udskriften "
                            "skal bruge.")
                 .arg(Name));
    const std::optional<int> value = UserNumberValue(contents);
    if (!value)
        fail(QStringLiteral("Skabelonens brugervariabel \"%1\" skal være et helt tal, men er "
                            "\"%2\".")
                 .arg(Name, contents));
    return *value;
}

// Rounds to the nearest whole percent: 3 of 8 is 37.5 and gives 38. A count of 0 gives 0 and
// avoids the division.
int ProgressPercent(int Position, int Count)
{
    if (Count <= 0)
        return 0;
    return int(std::lround(double(Position) * 100.0 / double(Count)));
}

// Writes each id back from its parsed number, so " 007" becomes "7" and no other text can reach
// the SQL. The first bad id throws. Duplicates stay, and an empty list gives empty text.
QString CheckedIdList(const QStringList &Ids)
{
    QStringList out;
    out.reserve(Ids.size());
    for (const QString &id : Ids) {
        bool ok = false;
        const qint64 value = id.trimmed().toLongLong(&ok);
        if (!ok)
            throw std::invalid_argument(TDMCommon::IdListError(id).toStdString());
        out << QString::number(value);
    }
    return out.join(QLatin1Char(','));
}

QString CheckedIdList(const QString &CommaText)
{
    // Blank text means no ids. An empty part between commas, as in "1,,2", is still an error.
    if (CommaText.trimmed().isEmpty())
        return {};
    return CheckedIdList(CommaText.split(QLatin1Char(',')));
}

// A given school goes before the class's own, and the current school is expressed as 0. With
// current school 12, (0, 15) gives 15, while (12, 15) gives 0.
int AfdelingForKlasse(int SkoleId, int KlassensSkoleId, int AktuelSkoleId)
{
    const int skole = SkoleId > 0 ? SkoleId : KlassensSkoleId;
    return skole > 0 && skole != AktuelSkoleId ? skole : 0;
}

QString BoernTekst(const QList<Barn> &Boern)
{
    QStringList lines;
    for (const Barn &b : Boern) {
        QString line = b.fornavn + QLatin1Char(' ') + b.efternavn;
        if (!b.klasse.isEmpty())
            line += QStringLiteral(" (") + b.klasse + QLatin1Char(')');
        lines << line;
    }
    return lines.join(QStringLiteral("\n\r"));
}

// Lists each person number once, in row order. A missing column gives empty text, on which Log
// writes nothing.
QString CprListe(const TMemData &Data, const QString &Column)
{
    const int c = Data.FieldIndex(Column);
    if (c < 0)
        return {};
    QStringList out;
    QSet<QString> seen;
    for (int r = 0; r < Data.RecordCount(); ++r) {
        const QString cpr = Data.ValueAt(r, c).toString().trimmed();
        if (!cpr.isEmpty() && !seen.contains(cpr)) {
            seen.insert(cpr);
            out << cpr;
        }
    }
    return out.join(QLatin1Char(','));
}

QString CprListe(const db::DataSet &Data, const QString &Column)
{
    const int c = Data.fieldIndex(Column);
    if (c < 0)
        return {};
    QStringList out;
    QSet<QString> seen;
    for (int r = 0; r < Data.recordCount(); ++r) {
        const QString cpr = Data.value(r, c).toString().trimmed();
        if (!cpr.isEmpty() && !seen.contains(cpr)) {
            seen.insert(cpr);
            out << cpr;
        }
    }
    return out.join(QLatin1Char(','));
}

QWidget *PrintParent(QWidget *ParentHandle)
{
    if (ParentHandle)
        return ParentHandle;
    // Widgets exist only under a QApplication, so without one there is no window to look for.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow *>(w))
            return w;
    return nullptr;
}

// The job pointer is borrowed from the controller, which must therefore be built first and outlive
// its use.
TSkoleUdskrift::TSkoleUdskrift(QWidget *ParentHandle, int UdskriftId)
    : controller(std::make_unique<TUdskriftController>(PrintParent(ParentHandle), UdskriftId))
    , job(controller->Job.get())
{}

TSkoleUdskrift::~TSkoleUdskrift() = default;

bool TSkoleUdskrift::ChooseAndStart()
{
    // Printing starts only after a template is chosen. On false the caller must return without
    // printing.
    return controller->ChooseTemplate() && controller->StartPrint(true);
}

QString CheckedOrderBy(const QString &Sql, const QList<std::pair<QString, QString>> &Criteria,
                       db::Database &Database, db::Transaction &Transaction)
{
    if (Criteria.isEmpty())
        return {};
    QStringList columns;
    for (const auto &c : Criteria)
        columns << c.second;
    const QString orderBy = QStringLiteral(" ORDER BY ") + TUdskriftSortering::JoinColumns(columns);
    // Preparing lets the database check the columns without running the statement.
    const auto accepts = [&](const QString &clause) {
        try {
            db::Query q(Database, Transaction, Sql + clause);
            q.prepare();
            return true;
        } catch (const std::exception &) {
            return false;
        }
    };
    if (accepts(orderBy))
        return orderBy;
    // The whole clause failed, so each criterion is tried alone to name the one at fault in the
    // message.
    for (const auto &c : Criteria)
        if (!accepts(QStringLiteral(" ORDER BY ") + c.second))
            fail(QStringLiteral("Sorteringen \"%1\" kan ikke bruges til denne udskrift: "
                                "udskriftens data har ikke feltet \"%2\". Der er ikke udskrevet "
                                "noget.")
                     .arg(c.first, c.second));
    // Each alone is accepted: the statement itself is at fault, and says so when it runs.
    return orderBy;
}

QString TSkoleUdskrift::OrderBy(const QString &Sql, db::Database &Database,
                                db::Transaction &Transaction)
{
    // Without a chosen sorting the statement stays as it is.
    if (!controller->Sortering)
        return {};
    QList<std::pair<QString, QString>> criteria;
    for (int i = 0; i < controller->Sortering->Count(); ++i) {
        const TUdskriftSorteringKriterie &k = controller->Sortering->Item(i);
        criteria.push_back({k.KriterieNavn, k.ColumnName});
    }
    return CheckedOrderBy(Sql, criteria, Database, Transaction);
}

void TSkoleUdskrift::Progress(const QString &Text, int Percent)
{
    job->LlPrintSetBoxText(Text, Percent);
}

void TSkoleUdskrift::Log(const QString &Message, const QString &CprList)
{
    if (!CprList.isEmpty())
        LogPrintJobParagraf19(controller->Navn, controller->UdskriftId, Message, CprList);
}

void TSkoleUdskrift::End()
{
    // The job is ended before the controller finishes the print.
    job->LlPrintEnd(0);
    controller->FinishPrint();
}

} // namespace printing
