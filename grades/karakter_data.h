#pragma once

#include "grades/karakter_bruger_indstillinger.h"
#include "grades/karakter_skole_indstillinger.h"

#include <memory>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {
class Database;
class DataSet;
class Query;
class Transaction;
} // namespace db

// The access object for grade data in the school database. It binds data sets and queries that the
// callers own to the database, gives them the SQL of a grade procedure, view or table, sets their
// parameters and opens or executes them. Reads run in the database's read transaction. Every write
// (posted rows, executed procedures) runs in the grade module's own write transaction, which only
// the grade windows and printouts commit or roll back: a "No" at a grade window's close question
// must not throw away what another window posted and has not committed yet.
class TKarakterData
{
public:
    explicit TKarakterData(db::Database &database);
    ~TKarakterData();
    TKarakterData(const TKarakterData &) = delete;
    TKarakterData &operator=(const TKarakterData &) = delete;

    db::Database &Database() const { return *database; }
    db::Transaction &WriteTransaction() const { return *writeTransaction; }
    TKarakterBrugerIndstillinger &BrugerIndstillinger() const { return *brugerIndstillinger; }
    TKarakterSkoleIndstillinger &SkoleIndstillinger() const { return *skoleIndstillinger; }

    // Binds the query to the database and the grade write transaction (started when needed) and
    // gives it the SQL; the first step of every executing operation.
    void PrepareUpdateQuery(db::Query &query, const QString &sql);

    // Entry data sets; posted rows go back through SP_KARAKTER_GEM (or the row's own statement).
    void OpenKarakterPerson(db::DataSet &dataSet, int personId, int klassetrin, int skoleId,
                            int skoleaar);
    void OpenKarakterPersonEnkeltfag(db::DataSet &dataSet, int personId);
    void OpenKarakterHold(db::DataSet &dataSet, int holdId, const QDate &workDate);
    void OpenKarakterProve(db::DataSet &dataSet, int proveId, const QDate &workDate);
    void OpenKarakterSpecial(db::DataSet &dataSet, int personId, int skoleaar);
    void OpenBemaerkninger(db::DataSet &dataSet, int personId);
    void OpenUdtalelser(db::DataSet &dataSet, int personId, int skoleaar, int skoleId,
                        int klassetrin);
    void OpenHoldlisteKontrol(db::DataSet &dataSet, int skoleId, const QDate &workDate);

    // Scales, masks and subjects.
    void OpenElevSkalaer(db::DataSet &dataSet, int personId);
    void OpenKarakterSkala(db::DataSet &dataSet, int skoleaar);
    // The values of the standard exam scale (scale 4), each trimmed, as the sick-exam rule
    // compares them.
    QStringList GetStandardProveSkala();
    // Empty texts when the level has no scales in that year.
    void GetKarakterSkala(int skoleaar, int klassetrin, QString &standpunkt,
                          QString &arbejdsindsats, QString &prove);
    void OpenKarakterSkalaMask(db::DataSet &dataSet, int skoleaar, int klassetrin);
    // Built-in scales (BRUGEROPRETTET 0) are never changed or deleted by its statements.
    void OpenKarakterSkalaer(db::DataSet &dataSet);
    void OpenKarakterMask(db::DataSet &dataSet, int skoleId, int skoleaar, int klassetrin, int fsa);
    void CopyKarakterMask(db::Query &query, int gammeltSkoleaar, int nytSkoleaar,
                          int gammeltKlassetrin, int nytKlassetrin, int brugeroprettet);
    void OpenFag(db::DataSet &dataSet, int skoleId, int skoleaar);
    void OpenDiscipliner(db::DataSet &dataSet);
    void Open07Discipliner(db::DataSet &dataSet);
    void OpenKlasserMedKarakterMask(db::Query &query, int skoleId, int skoleaar);
    // The next id of a new scale, scale choice or mask row (the rows carry it from their
    // creation, so that later changes of the row find it).
    int NewKarakterSkalaId();
    int NewKarakterSkalaMaskId();
    int NewKarakterMaskId();
    // Brings the generator of the scale choices up to their highest id, in the write transaction,
    // and commits: rows stored with their own ids must not collide with the next new one.
    void AlignKarakterSkalaMaskGenerator();

    // Single subjects; executed in the grade write transaction, committed by the caller.
    void CreateEnkeltfag(db::Query &query, int personId, int fagId, int skoleId, int skoleaar,
                         int klassetrin, int fsa);
    void RemoveEnkeltfag(db::Query &query, int personId, int fagId, int skoleId, int skoleaar,
                         int klassetrin, int fsa);

    // Averages; team id 0 means every team.
    void OpenGennemsnitForHold(db::DataSet &dataSet, int skoleaar, int skoleId, int klassetrin,
                               int nuancering, int holdId, int min3Elever);
    void OpenGennemsnit(db::DataSet &dataSet, int skoleaar, int skoleId, int klassetrin,
                        int nuancering, int min3Elever);
    void OpenGennemsnitSorteretForHold(db::DataSet &dataSet, int skoleaar, int skoleId,
                                       int klassetrin, int nuancering, int holdId, int min3Elever);
    void OpenGennemsnitSorteret(db::DataSet &dataSet, int skoleaar, int skoleId, int klassetrin,
                                int nuancering, int min3Elever);
    void OpenGennemsnitKommuneSorteret(db::DataSet &dataSet, int skoleaar, int kommuneId,
                                       int klassetrin, int nuancering, int min3Elever);
    void OpenGennemsnitKommune(db::DataSet &dataSet, int skoleaar, int kommuneId, int klassetrin,
                               int nuancering, int min3Elever);

    // Protocols and lists for the printouts; a missing grade comes as "||".
    void OpenKarakterProtokol(db::DataSet &dataSet, int personId, bool blankOptimeret, int skoleId);
    void OpenStandpunktsprotokol(db::DataSet &dataSet, int personId, int klassetrin, int skoleId,
                                 int skoleaar);
    void OpenTerminsproeveKarakterer(db::DataSet &dataSet, int personId, int skoleaar,
                                     int klassetrin);
    void OpenGennemsnitHold(db::DataSet &dataSet, int holdId);
    // orderBy: " ORDER BY " and columns from the print sorting, or empty.
    void OpenHoldliste(db::DataSet &dataSet, int holdId, const QString &orderBy);
    void OpenHoldInfo(db::DataSet &dataSet, int holdId);
    void OpenProveliste(db::DataSet &dataSet, int proveId, const QString &orderBy);
    void OpenProveInfo(db::DataSet &header, db::DataSet &discipliner, int proveId);
    void OpenUdskriftVars(db::DataSet &dataSet, int personId);
    void OpenUdtalelserAfgangsbevisBilag(db::DataSet &dataSet, int personId);
    void OpenIndstillinger(db::Query &query);
    void PrepareCensorDataSet(db::DataSet &dataSet);
    void PrepareLaererDataSet(db::DataSet &dataSet);

    // The nine pupil categories of the grade statistics; the position is the category number.
    static QStringList CreateKategoriListe();
    int GetFravaersDage(int personId, const QDate &fraDato, const QDate &tilDato);

    // Leaving certificates and their archive.
    void OpenAfgangsbevisArkiveringListe(db::DataSet &dataSet, int skoleId, int skoleaar);
    void OpenUdstedendeSkoler(db::DataSet &dataSet);
    void OpenAfgangsbevisTyper(db::DataSet &dataSet);
    // Rolls the grade write transaction back before any failure goes on, so a half-stored archive
    // entry is never committed. fagId may be null.
    void OpenAfgangsbevisPerson(db::Query &query, int personId, int afgangsbevisTypeId,
                                const QVariant &fagId, int skoleId, bool gemIArkiv,
                                const QString &skoleAdresse, const QString &skoleLeder,
                                const QDate &workDate, const QDate &udskrevetDato,
                                const QDate &underskriftDato, bool sideskiftFoerUdtalelser);
    void OpenTidligereAfgangsbeviser(db::DataSet &dataSet, int personId);
    void OpenArkiveretAfgangsbevis(db::Query &query, int arkivId);
    void MarkArkiveringsklar(const QStringList &arkivIds);
    void DeleteArkiverede(const QStringList &arkivIds);

    // Pupil look-ups: level and school year of the main class covering the date, else of the
    // latest grade row; 0 and 0 when there is neither.
    int GetElevKlassetrin(int personId, const QDate &date, int &skoleaar);
    int GetElevKlassetrinVedDato(int personId, const QDate &date);
    int GetSenesteKlassetrin(int personId, int &skoleaar);
    // The grade rows of the teams, also in the query's column ANTAL; an empty list runs nothing.
    int CountKarakterer(db::Query &query, const QStringList &holdIds);

private:
    void bind(db::DataSet &dataSet, const QString &selectSql);
    void bindEntry(db::DataSet &dataSet, const QString &selectSql, const QString &modifySql);
    // The single-subject procedures take the same arguments.
    void runEnkeltfag(db::Query &query, const QString &procedure, int personId, int fagId,
                      int skoleId, int skoleaar, int klassetrin, int fsa);
    void openAverages(db::DataSet &dataSet, const QString &sql, int skoleaar, int owner,
                      int klassetrin, int nuancering, const QVariant &holdId, int min3Elever);

    db::Database *database;
    std::unique_ptr<db::Transaction> writeTransaction;
    std::unique_ptr<TKarakterBrugerIndstillinger> brugerIndstillinger;
    std::unique_ptr<TKarakterSkoleIndstillinger> skoleIndstillinger;
};
