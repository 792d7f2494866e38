// The carried update script follows the economy schema: every statement of the economy's schema
// scripts (resources/sql/school/7000-7599) is one step of resources/economy/SQLUpdates.sql with
// the same text, the step numbers rise, and the version row of 7020_economy_version.sql holds the
// last step's number, so the settings window's information page shows the same number twice.

#include "core/db/database.h"
#include "economy/core/uvo_version_info.h"
#include "localserver/schema_tool.h"
#include "tests/support/test_database.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <vector>

namespace {

// One step of the update script. The text is the bare statement, without the number, the "##" mark
// or the closing "^".
struct Step
{
    int number = 0;
    QString text;
};

// One statement of a schema script, kept with its file name so that a failure can say where it
// comes from.
struct Statement
{
    QString script;
    QString text;
};

// Trims the text and turns each run of whitespace into one space, so line breaks and indentation
// do not count when statements are compared. Letter case still counts, and so does a space that is
// there in one text and absent in the other.
QString normalized(const QString &sql)
{
    return sql.simplified();
}

// The steps of the script's lines: "[M|T|I]N//statement", or "[M|T|I]N//##first line" up to a
// line that holds only "^".
std::vector<Step> stepsOf(const QStringList &lines)
{
    static const QRegularExpression stepLine(QStringLiteral(R"(^[MTI]?(\d+)//(.*)$)"));
    std::vector<Step> steps;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = stepLine.match(lines.at(i));
        // Blank lines and lines without a leading step number belong to no step and are skipped.
        if (!m.hasMatch())
            continue;
        Step step{m.captured(1).toInt(), m.captured(2)};
        if (step.text.startsWith(QStringLiteral("##"))) {
            QStringList body{step.text.mid(2)};
            // Moves the outer loop's index along, so the body lines are not tried as steps of
            // their own. It stops on the "^" line, which the outer loop then steps past. A block
            // without "^" runs to the end of the script.
            while (++i < lines.size() && lines.at(i).trimmed() != QStringLiteral("^"))
                body << lines.at(i);
            step.text = body.join(u'\n');
        }
        steps.push_back(step);
    }
    return steps;
}

// The version row records how far the schema has come and is no step itself, so it is kept out of
// the comparison.
bool isVersionRow(const QString &statement)
{
    return normalized(statement).startsWith(QStringLiteral("INSERT INTO TUVOSYS_DBVERSION"),
                                            Qt::CaseInsensitive);
}

std::vector<Statement> economySchemaStatements()
{
    QDir dir(local::schemaFolder(local::SchemaKind::School));
    std::vector<Statement> statements;
    // Sorting by name gives the statements a fixed order, which also decides the numbers proposed
    // for missing steps. A file name that does not start with four digits converts to 0 and falls
    // outside the range.
    for (const QString &name : dir.entryList({"7*.sql"}, QDir::Files, QDir::Name)) {
        const int number = name.left(4).toInt();
        if (number < 7000 || number > 7599)
            continue;
        QFile f(dir.filePath(name));
        // ADD_FAILURE is used because the fatal assertions cannot stand in a function that returns
        // a value. The test is marked as failed and the loop goes on.
        if (!f.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read " << name.toStdString();
        for (const QString &s : local::splitSqlScript(QString::fromUtf8(f.readAll()))) {
            if (s.compare(QStringLiteral("COMMIT"), Qt::CaseInsensitive) == 0 || isVersionRow(s))
                continue;
            statements.push_back({name, s});
        }
    }
    return statements;
}

// The text of a step as it is written into SQLUpdates.sql.
QString stepText(int number, const QString &statement)
{
    if (!statement.contains(u'\n'))
        return QStringLiteral("%1//%2\n").arg(number).arg(statement);
    return QStringLiteral("%1//##%2\n^\n").arg(number).arg(statement);
}

QStringList carriedScript()
{
    TDMUvo_DBUpdater updater;
    updater.LoadUpdateScript();
    return updater.strhVersionsOpdateringer;
}

const char *const howTo =
    "Every statement of an economy schema script (resources/sql/school/7000-7599) is one step of "
    "resources/economy/SQLUpdates.sql with the same text: a new statement gets a new step at the "
    "end with the next number, a changed statement changes its step's text, and the version row "
    "in resources/sql/school/7020_economy_version.sql holds the number of the last step.";

} // namespace

// Pairs statements and steps by their normalized text. Each statement uses up one step, statements
// left over are printed as ready-made steps to append, and steps left over are reported as stale.
TEST(UvoUpdateScript, EveryEconomySchemaStatementHasItsStep)
{
    const std::vector<Step> steps = stepsOf(carriedScript());
    ASSERT_FALSE(steps.empty());
    const std::vector<Statement> statements = economySchemaStatements();
    ASSERT_FALSE(statements.empty());

    // Each number must be strictly higher than the one before, so a repeated number fails too.
    // Gaps are allowed.
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_GT(steps[i].number, steps[i - 1].number)
            << "step numbers rise: step " << steps[i].number << " follows step "
            << steps[i - 1].number << ". " << howTo;

    // Holds a list of numbers for each text because the same statement may occur more than once.
    // Two equal statements then need two steps.
    QMap<QString, QList<int>> stepsByText;
    for (const Step &s : steps)
        stepsByText[normalized(s.text)] << s.number;

    int next = steps.back().number + 1;
    QString missing;
    QStringList missingFrom;
    for (const Statement &s : statements) {
        // Looking up an unknown text adds an empty list to the map. That does not disturb the
        // stale check below, which reports numbers and finds none there.
        QList<int> &found = stepsByText[normalized(s.text)];
        if (!found.isEmpty()) {
            found.removeFirst();
            continue;
        }
        missingFrom << QStringLiteral("%1: %2").arg(s.script, s.text.section(u'\n', 0, 0));
        // Proposed numbers carry on from the last step. With 140 as the last and two statements
        // missing they become 141 and 142, and next - 1 in the message is then 142.
        missing += u'\n' + stepText(next++, s.text);
    }
    EXPECT_TRUE(missing.isEmpty())
        << howTo << "\nThese statements have no step:\n  "
        << missingFrom.join(QStringLiteral("\n  ")).toStdString()
        << "\n\nAppend these steps to resources/economy/SQLUpdates.sql (or change the stale step "
           "below to the new text) and raise the version row in 7020_economy_version.sql to "
        << next - 1 << ":\n"
        << missing.toStdString();

    // Whatever numbers are left in the map were claimed by no statement. They come out in the
    // order of their texts, cut to 80 characters.
    QStringList stale;
    for (auto it = stepsByText.cbegin(); it != stepsByText.cend(); ++it)
        for (int number : it.value())
            stale << QStringLiteral("%1//%2").arg(number).arg(it.key().left(80));
    EXPECT_TRUE(stale.isEmpty())
        << howTo << "\nThese steps are the text of no statement of the schema scripts; make each "
        << "the text of the statement it stands for:\n  "
        << stale.join(QStringLiteral("\n  ")).toStdString();
}

// Compares three sources of the same number: the last step as parsed here, the version computed
// from the script and the row in a newly made database. A last line such as "140//DROP TABLE T1"
// would fail, since its digits read as 1401.
TEST(UvoUpdateScript, TheVersionRowAndTheExpectedVersionAreTheLastStep)
{
    const QStringList lines = carriedScript();
    const std::vector<Step> steps = stepsOf(lines);
    ASSERT_FALSE(steps.empty());
    const int last = steps.back().number;
    EXPECT_EQ(TUvoVersionInfo::ExpectedVersionOf(lines), last)
        << "the last step line carries digits besides its number; end the script with a step "
           "whose first line has none";

    tests::TestDatabase school;
    db::Database &database = school.database();
    db::Transaction read(database, db::Transaction::readParams);
    // TUvoVersionInfo is handed only the database, so the read transaction is made the default one
    // first.
    database.setDefaultTransaction(&read);
    EXPECT_EQ(TUvoVersionInfo(&database).DatabaseVersion(), last)
        << howTo << "\nRaise the version row in 7020_economy_version.sql to " << last << ".";
}
