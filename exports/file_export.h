#pragma once

#include <QString>

namespace db {
class Database;
} // namespace db

// The exports whose lines a database procedure lays out: the user names the file, the lines are
// written unchanged, and the user is told where the file went.
class TFilEksport
{
public:
    explicit TFilEksport(db::Database &Database);
    virtual ~TFilEksport();
    TFilEksport(const TFilEksport &) = delete;
    TFilEksport &operator=(const TFilEksport &) = delete;

    // Asks for the file with the export's caption, proposed name and filter; false when the user
    // cancelled. Errors of the writing raise after the cursor is restored.
    virtual bool Execute() = 0;
    // Runs the procedure and writes its lines, replacing an existing file only once every line is
    // in; the §19 record follows the saved file.
    virtual void WriteFile(const QString &FileName) = 0;

    static QString Filter();

protected:
    bool Run(const QString &Caption, const QString &FileName, const QString &Filter);
    // Sql selects OUTLINE (and CPRNUMRE_TIL_LOGNING when LogMessage is not empty) with the
    // parameters SKOLE_ID (the current school) and DATO (the work date).
    void WriteProcedureLines(const QString &Sql, const QString &FileName,
                             const QString &LogMessage);
    // The current school's SKOLEKODE in decimal.
    static QString SchoolCode();

    db::Database &database;
};

class TFronterEksport : public TFilEksport
{
public:
    using TFilEksport::TFilEksport;
    bool Execute() override;
    void WriteFile(const QString &FileName) override;
    static QString Sql();
};

class TSkemaAEksport : public TFilEksport
{
public:
    using TFilEksport::TFilEksport;
    bool Execute() override;
    void WriteFile(const QString &FileName) override;
    static QString Sql();
};

// The boarding school's list sends no §19 record: its procedure gives no CPR column.
class T5SeptListeEksport : public TFilEksport
{
public:
    using TFilEksport::TFilEksport;
    bool Execute() override;
    void WriteFile(const QString &FileName) override;
    static QString Sql();
};

// The main window's items: the usage record with the item's title, then the export on the data
// module's database. Errors reach the user in an error box.
void RunFronterEksport();
void RunSkemaAEksport();
void Run5SeptListeEksport();
