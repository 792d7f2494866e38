/*
 * Prints a protocol for each pupil in ElevIdList, with the pupil's name data as report variables
 * and one line of fields per row of a stored procedure. The two tables tie report names to query
 * columns and samples, so samples and printed data are defined under the same names. A run needs
 * OpenData first, then NextVariables once per pupil to open the queries, then NextRecord until it
 * returns false. The id list is borrowed from the caller and must outlive the run.
 */
#include "grades/gl_standpunktsprotokol.h"

#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "grades/gl_karakter_rules.h"
#include "grades/gl_karakter_udskrifter.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"
#include "printing/variables/global_preferences.h"

namespace {

// Report variable, column of qryElev and sample; a new line here also needs its column in the
// SELECT of the constructor.
const char *const ProtokolElevNavne[][3] = {
    {"Elev.CPRnr", "CPRNR", "0101104011"},
    {"Elev.Fornavn", "FORNAVN", "Aputsiaq"},
    {"Elev.Efternavn", "EFTERNAVN", "Lynge"},
};

struct ProtokolFelt
{
    const char *navn;
    const char *kolonne;
    const char *eksempel;
    int type;
};

// Columns are looked up by name in the rows of GL_KARAKTER_STANDPUNKTSPROTOKOL, so a new line
// needs an output column of that name in the procedure.
const ProtokolFelt ProtokolFelter[] = {
    {"Karakter.Fag", "FAG_TEKST", "Grønlandsk", report::TypeText},
    {"Karakter.Disciplin", "DISCIPLIN_TEKST", "Skriftlig", report::TypeText},
    {"Karakter.SP_8_1", "SP_8_1", "7", report::TypeText},
    {"Karakter.SP_8_2", "SP_8_2", "7", report::TypeText},
    {"Karakter.SP_8_3", "SP_8_3", "8", report::TypeText},
    {"Karakter.SP_9_1", "SP_9_1", "8", report::TypeText},
    {"Karakter.SP_9_2", "SP_9_2", "10", report::TypeText},
    {"Karakter.SP_9_3", "SP_9_3", "10", report::TypeText},
    {"Karakter.SP_10_1", "SP_10_1", "10", report::TypeText},
    {"Karakter.SP_10_2", "SP_10_2", "11", report::TypeText},
    {"Karakter.SP_10_3", "SP_10_3", "11", report::TypeText},
    {"Karakter.AFGANGSPROVE", "AFGANGSPROVE", "13", report::TypeText},
    {"Karakter.IS_SP_8_1_ACTIVE", "IS_SP_8_1_ACTIVE", "1", report::TypeBoolean},
    {"Karakter.IS_SP_8_2_ACTIVE", "IS_SP_8_2_ACTIVE", "1", report::TypeBoolean},
    {"Karakter.IS_SP_8_3_ACTIVE", "IS_SP_8_3_ACTIVE", "1", report::TypeBoolean},
    {"Karakter.IS_SP_9_1_ACTIVE", "IS_SP_9_1_ACTIVE", "1", report::TypeBoolean},
    {"Karakter.IS_SP_9_2_ACTIVE", "IS_SP_9_2_ACTIVE", "1", report::TypeBoolean},
    {"Karakter.IS_SP_9_3_ACTIVE", "IS_SP_9_3_ACTIVE", "1", report::TypeBoolean},
    {"Karakter.IS_SP_10_1_ACTIVE", "IS_SP_10_1_ACTIVE", "1", report::TypeBoolean},
    {"Karakter.IS_SP_10_2_ACTIVE", "IS_SP_10_2_ACTIVE", "1", report::TypeBoolean},
    {"Karakter.IS_SP_10_3_ACTIVE", "IS_SP_10_3_ACTIVE", "1", report::TypeBoolean},
    {"Karakter.IS_AFGANGSPROVE_ACTIVE", "IS_AFGANGSPROVE_ACTIVE", "1", report::TypeBoolean},
};

} // namespace

TUdskriftGLStandpunktsOgProeveprotkol::TUdskriftGLStandpunktsOgProeveprotkol(QWidget *ParentHandle)
    : TUdskrift(ParentHandle, 2)
    , qryElev(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
    , qryRaekker(&DM().pFIBDatabase, &DM().pFIBTransactionRead)
{
    Title = QStringLiteral("Standpunkts- og prøveprotokol");
    qryElev.setSelectSQL(
        QStringLiteral("SELECT CPRNR, FORNAVN, EFTERNAVN FROM TPERSON WHERE ID = :PERSON_ID"));
    qryRaekker.setSelectSQL(
        QStringLiteral("SELECT * FROM GL_KARAKTER_STANDPUNKTSPROTOKOL(:PERSON_ID, :WORKDATE)"));
}

void TUdskriftGLStandpunktsOgProeveprotkol::DefineData()
{
    TUdskrift::DefineData();
    for (const auto &n : ProtokolElevNavne)
        Job->LlDefineVariableExt(QString::fromUtf8(n[0]), QString::fromUtf8(n[2]),
                                 report::TypeText);
    // NextVariables passes the same number, so keep the two calls in step.
    GlobalPreferences().DefineVariables(*Job, 34);
    for (const ProtokolFelt &f : ProtokolFelter)
        Job->LlDefineFieldExt(QString::fromUtf8(f.navn), QString::fromUtf8(f.eksempel), f.type);
}

// A null ElevIdList counts as an empty list and stops here, because NextVariables dereferences it.
void TUdskriftGLStandpunktsOgProeveprotkol::Print()
{
    // Printing from an empty selection would read the first id of no list.
    if (GLIngenElever(ElevIdList ? *ElevIdList : QStringList()))
        return;
    TUdskrift::Print();
}

void TUdskriftGLStandpunktsOgProeveprotkol::OpenData()
{
    // NextVariables steps before it reads, so the first pupil gets index 0 and a second run starts
    // over.
    position = -1;
}

// The result tells whether more pupils follow the one just loaded, not whether loading worked:
// three pupils give true, true, false.
bool TUdskriftGLStandpunktsOgProeveprotkol::NextVariables()
{
    ++position;
    const int personId = GLIdListe({ElevIdList->at(position)}).front();
    qryElev.close();
    qryElev.setParam(QStringLiteral("PERSON_ID"), personId);
    qryElev.open();
    qryRaekker.close();
    qryRaekker.setParam(QStringLiteral("PERSON_ID"), personId);
    qryRaekker.setParam(QStringLiteral("WORKDATE"), Bruger().Arbejdsdato);
    qryRaekker.open();
    qryRaekker.first();
    // A pupil without a TPERSON row gets empty texts, which keeps the previous pupil's name from
    // staying in the variables.
    for (const auto &n : ProtokolElevNavne)
        Job->LlDefineVariableExt(QString::fromUtf8(n[0]),
                                 qryElev.isEmpty()
                                     ? QString()
                                     : qryElev.fieldByName(QString::fromLatin1(n[1])).asString(),
                                 report::TypeText);
    GlobalPreferences().DefineVariables(*Job, 34);
    return position < ElevIdList->size() - 1;
}

// Defines the fields from the current row and then steps on, so two rows give true, true, false; a
// pupil without rows gives false at once.
bool TUdskriftGLStandpunktsOgProeveprotkol::NextRecord()
{
    if (qryRaekker.eof())
        return false;
    for (const ProtokolFelt &f : ProtokolFelter)
        Job->LlDefineFieldExt(
            QString::fromUtf8(f.navn),
            GLProtokolCelle(qryRaekker.fieldByName(QString::fromLatin1(f.kolonne)).variant()),
            f.type);
    qryRaekker.next();
    return true;
}

void PrintGLStandpunktsOgProeveprotokol(QWidget *ParentHandle, const QStringList &ElevIds)
{
    TUdskriftGLStandpunktsOgProeveprotkol protokol(ParentHandle);
    protokol.ElevIdList = &ElevIds;
    protokol.Print();
}

// No list is set, so designing has to manage with the samples from DefineData and must not reach
// NextVariables.
void DesignGLStandpunktsOgProeveprotokol(QWidget *ParentHandle)
{
    TUdskriftGLStandpunktsOgProeveprotkol protokol(ParentHandle);
    protokol.Design();
}
