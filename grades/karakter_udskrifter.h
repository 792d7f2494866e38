#pragma once

#include <functional>
#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

class TFieldKalender;
class TKarakterData;
class TLogRepository;
class TUdskriftController;

namespace db {
class DataSet;
class Query;
} // namespace db
namespace report {
class Engine;
class PagePrinter;
} // namespace report

// The grade printouts of the school (protocols, grade sheet, standpoint and exam lists, averages,
// the annex to the certificate) and their designers. Each print operation prints one job for a
// list of ids; the controller exists only from BeginPrint or Design to EndPrint or the end of the
// design. The grade module's facade owns the one object over its data object.
class TKarakterUdskrifter
{
public:
    explicit TKarakterUdskrifter(TKarakterData &Data);
    ~TKarakterUdskrifter();
    TKarakterUdskrifter(const TKarakterUdskrifter &) = delete;
    TKarakterUdskrifter &operator=(const TKarakterUdskrifter &) = delete;

    // 0-10 to 21 .. 29, 128, 130; raises "Ukendt karakterudskriftstype (%d)".
    static int GetUdskriftId(int PrintType);

    // The job with the type's names defined, the template chosen and the print started; false,
    // with the controller gone, when the user closed the chooser or the options dialog.
    bool BeginPrint(int PrintType);
    // Ends the table and the job and lets the controller finish; the controller is freed in
    // every case.
    void EndPrint();
    // The designer on the type's template; false when the chooser was closed.
    bool Design(int PrintType);
    void DefineSampleData(int PrintType);

    // The pupil printouts; ids are whole numbers (others raise before any job starts).
    void PrintElevUdskrift(const QStringList &ElevIds, int PrintType);
    void PrintKarakterblad(const QStringList &ElevIds);
    void PrintProeveprotokol(const QStringList &ElevIds);
    void PrintStandpunktsprotokol(const QStringList &ElevIds, const QDate &Dato);
    void PrintTerminsproeveprotokol(const QStringList &ElevIds, const QDate &Dato);
    void DoPrintTerminsproeveprotokol(const QStringList &ElevIds, const QDate &Dato);
    void PrintAfgangsbevisBilag(const QStringList &ElevIds);
    // The team and exam printouts, without §19 record.
    void PrintStandpunktsliste(const QStringList &HoldIds);
    void PrintProveliste(const QStringList &ProveIds, int PrintType);
    void PrintMoedeliste(const QStringList &ProveIds);
    // The averages of a school or a team (0: the whole school); the 10th-grade set may be null.
    void PrintKaraktergennemsnit(db::DataSet *Gennemsnit9, db::DataSet *Gennemsnit10, int Skoleaar,
                                 int SkoleId, int Kategori, int HoldId);

    bool DesignKaraktergennemsnit() { return Design(0); }
    bool DesignKarakterprotokol(int PrintType) { return Design(PrintType); }
    bool DesignStandpunktsliste() { return Design(2); }
    bool DesignKarakterliste(int PrintType) { return Design(PrintType); }
    bool DesignStandpunktsprotokol() { return Design(4); }
    bool DesignKarakterblad() { return Design(5); }
    bool DesignAfgangsbevisBilag() { return Design(6); }
    bool DesignProeveprotokol() { return Design(7); }
    bool DesignMoedeliste() { return Design(8); }
    bool DesignUdtalelser() { return Design(9); }
    bool DesignTerminsproeveprotokol() { return Design(10); }

    // The pupil's days and absence days of the pupil-variable row's class membership; both -1
    // without a calendar and whenever the grade sheet shows no absence for the pupil.
    void GetElevdageOgFravaer(TFieldKalender *Kalender, int ElevId, const db::DataSet &Vars,
                              int &Elevdage, int &Fravaersdage);
    // The average of the column's whole-number grades other than -1 over all rows; 0 for none.
    static double AverageOfField(db::DataSet &DataSet, const QString &Column);
    void PrintGennemsnitRows(db::DataSet &DataSet, int Klassetrin);
    // The annex's statement records of a pupil, each printed.
    void DefineBilagFields(const db::DataSet &Vars, db::DataSet &Udtalelser);

    // Leaving certificates, drawn field by field on the application's page printer at the user's
    // offsets, one page a pupil. Each pupil's archive entry is committed after the pupil's page.
    void PrintAfgangsbeviser(const QStringList &ElevIds, int AfgangsbevisTypeId,
                             const QVariant &FagId, int SkoleId, bool GemIArkiv,
                             const QString &SkoleAdresse, const QString &SkoleLeder,
                             const QDate &WorkDate, const QDate &UdskrevetDato,
                             const QDate &UnderskriftDato);
    void PrintArkiveretAfgangsbevis(int ArkivId);
    // The cross at 100 mm from the left and top edge, at offsets 0 (the stored ones stay).
    void PrintKalibreringsside();
    // Starts the certificate job (aborting one still running) and reads the printer state;
    // raises with a Danish message when the printer cannot start.
    report::PagePrinter &BeginAfgangsbevisPrinter();
    void EndAfgangsbevisPrinter(report::PagePrinter &Printer);
    // Draws every row from the query's current one to its end.
    void DrawAfgangsbevisFelter(db::Query &Query, report::PagePrinter &Canvas);
    int MmToDeviceX(double Mm) const;
    int MmToDeviceY(double Mm) const;

    // The job of the running print or design; null outside one.
    report::Engine *Job() const { return job; }

private:
    using PerId = std::function<void(int Id, int Position)>;
    void printPupils(int PrintType, const QStringList &Ids, const QString &Message,
                     const QString &Detail, const PerId &Body);
    void printEach(int PrintType, const QStringList &Ids, const PerId &Body, bool Started = false);
    void endItem();
    void printGradeProtocol(const QStringList &Ids, int PrintType, const QDate &StandpunktDato);

    TKarakterData &data;
    std::unique_ptr<TLogRepository> logRepository;
    std::unique_ptr<TUdskriftController> controller;
    report::Engine *job = nullptr;

    // The certificate printer's state, read at the start of each certificate job.
    int offsetX = 0, offsetY = 0;
    int resolutionX = 0, resolutionY = 0;
    int physicalOffsetX = 0, physicalOffsetY = 0;
};

// Runs the call on the grade facade's printouts; without a facade (a window opened on its own)
// on those of a facade made for the call over the school database.
void WithKarakterUdskrifter(const std::function<void(TKarakterUdskrifter &)> &Call);
