#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class ExportRow;
struct TEksportRun;

// The §19 field lists of the pupil list formats.
namespace EksportFelter {
extern const char *const Approach;
extern const char *const Xinfo;
extern const char *const JogMan;
extern const char *const Pisa;
extern const char *const SkoleIntra;
extern const char *const Sundskolenettet;
extern const char *const Boss;
} // namespace EksportFelter

// Lines of one pupil in each layout; every field is followed by ";".
QString ApproachLine(const ExportRow &Row);
QString XinfoLine(const ExportRow &Row, bool AddressProtected, bool PhoneProtected);
QString JogManLine(const ExportRow &Row);
QString SkoleIntraHeading();
QString SkoleIntraLine(const ExportRow &Row);
QString SundskolenettetHeading();
QString SundskolenettetLine(const ExportRow &Row, const QHash<int, QString> &Kommuner,
                            int Skoleaar);

// JogMan's sex letter from the last digit of the CPR number: odd "D", even "p", empty when the
// number has no digit.
QString JogManKoen(const QString &CprNr);
// Sundskolenettet's school start: the school year minus the grade, then the grade in brackets;
// empty without a grade.
QString SkolestartTekst(int Skoleaar, const QVariant &Klassetrin);

// One row of PISA's statement.
struct TPisaRow
{
    QString Navn, CprNr, Betegnelse, Land;
    int SkoletypeId = 0;
    QVariant ModersmaalKode; // null when none
    QVariant Klassetrin;
};
// "%s;%s;%s;%s;%d;%d;%s;%s": no trailing separator.
QString PisaLine(const TPisaRow &Row);
// PISA's statement for the ids (whole numbers, else std::invalid_argument), at :WORKDATE.
QString PisaSql(const QList<int> &PersonIds);
// "pisa_" and the day as "dd-MM-yyyy" and ".csv".
QString PisaFileName(const QDate &Day);

// The catalogue's producers.
void ExportApproach(TEksportRun &Run);
void ExportXinfo(TEksportRun &Run);
void ExportJogMan(TEksportRun &Run);
void ExportPisa(TEksportRun &Run);
void ExportSkoleIntra(TEksportRun &Run);
// Sex 2 the boys' file "ssn-drenge.csv", 1 the girls' "ssn-piger.csv".
void ExportSundskolenettet(TEksportRun &Run, int Sex);
void ExportBoss(TEksportRun &Run);
