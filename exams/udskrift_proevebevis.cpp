/*
 * Prints certificates held as JSON, with names and tables derived from the JSON instead of a fixed
 * list. DefineData declares them from the first entry of the design list, and Print then walks the
 * data list: variables first, then table after table as the engine asks for them. Controller owns
 * the job and Job is only a pointer into it, valid while Print runs, so DefineData and the private
 * methods work only during a run.
 */
#include "exams/udskrift_proevebevis.h"

#include "core/json/json_value.h"
#include "exams/proevebevis_json.h"
#include "printing/base/print_loop.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"

namespace {

const TpzJSONobject *objectAt(const TpzJSONlist *list, int index)
{
    // A null list, a null child and a child that is no object all end as null.
    return list ? dynamic_cast<const TpzJSONobject *>(list->GetChild(index)) : nullptr;
}

} // namespace

TUdskriftProeveBevis::TUdskriftProeveBevis(QWidget *parentHandle, const QString &controllerNavn,
                                           int udskriftId)
    : TUdskrift(parentHandle, 2)
    , UdskriftId(udskriftId)
    , ControllerNavn(controllerNavn)
{
    Title = QStringLiteral("prøvebevis");
}

void TUdskriftProeveBevis::DefineData()
{
    Job->LlDbAddTable(QString(), QString());
    Job->LlDbAddTable(QLatin1String(report::StaticTableName), QString());
    TUdskrift::DefineData();
    Job->LlDbAddTable(ControllerNavn, QString());
    Job->LlDbSetMasterTable(ControllerNavn);
    // Only the first entry serves as the pattern. Without one the job has just the tables above
    // and no variables of the certificate.
    const TpzJSONobject *first = objectAt(DesignListe, 0);
    if (!first)
        return;
    for (const TProeveBevisNavn &v : ProeveBevisNavne(ControllerNavn, *first))
        Job->LlDefineVariableExt(v.Navn, v.Indhold, v.Type);
    const QStringList tabeller = ProeveBevisTabeller(*first);
    for (const QString &tabel : tabeller) {
        Job->LlDbAddTable(tabel, QString());
        const auto *rows = first->FieldByName(tabel);
        const auto *row = rows && rows->GetCount() > 0
                              ? dynamic_cast<const TpzJSONobject *>(rows->GetChild(0))
                              : nullptr;
        // A table whose list is empty is still declared, just without fields.
        if (row)
            for (const TProeveBevisNavn &f : ProeveBevisNavne(tabel, *row))
                Job->LlDefineFieldExt(f.Navn, f.Indhold, f.Type);
    }
    for (const QString &tabel : tabeller)
        Job->LlDbAddTableRelation(tabel, ControllerNavn, ProeveBevisRelation(ControllerNavn, tabel),
                                  QString());
}

void TUdskriftProeveBevis::defineVariables(const TpzJSONobject &bevis)
{
    for (const TProeveBevisNavn &v : ProeveBevisNavne(ControllerNavn, bevis))
        Job->LlDefineVariableExt(v.Navn, v.Indhold, v.Type);
}

int TUdskriftProeveBevis::printTable(const TpzJSONobject &bevis, const QString &tabel)
{
    // The static table has no rows in the JSON, so one record is printed for it without new
    // fields.
    if (tabel.compare(QLatin1String(report::StaticTableName), Qt::CaseInsensitive) == 0) {
        printing::PrintRecord(*Job);
    } else {
        const TpzJSONbase *rows = bevis.FieldByName(tabel);
        if (rows && rows->SelfType() == jsList) {
            for (int i = 0; i < rows->GetCount(); ++i) {
                const auto *row = dynamic_cast<const TpzJSONobject *>(rows->GetChild(i));
                if (!row)
                    continue;
                for (const TProeveBevisNavn &f : ProeveBevisNavne(tabel, *row))
                    Job->LlDefineFieldExt(f.Navn, f.Indhold, f.Type);
                printing::PrintRecord(*Job);
            }
        }
    }
    // Passed back to Print, which goes on to the next table while this is LL_WRN_TABLECHANGE.
    return printing::PrintFieldsEnd(*Job);
}

void TUdskriftProeveBevis::Print()
{
    // Set before anything can fail, so a cancelled choice, a refused start or an exception before
    // it leaves the run marked as cancelled.
    Annulleret = true;
    SkabelonId = 0;
    // Every way out goes through this: Job would otherwise point into the destroyed controller.
    const auto endRun = [this] {
        Controller.reset();
        Job = nullptr;
    };
    try {
        Controller = CreateController();
        Job = Controller->Job.get();
        DefineData();
        if (!Controller->ChooseTemplate() || !Controller->StartPrint(true)) {
            endRun();
            return;
        }
        Annulleret = false;
        SkabelonId = Controller->GetSkabelonId();
        ShowProgress(0);
        const int count = DataListe ? DataListe->GetCount() : 0;
        for (int i = 0; i < count; ++i) {
            const TpzJSONobject *bevis = objectAt(DataListe, i);
            if (!bevis)
                continue;
            defineVariables(*bevis);
            printing::PrintVariables(*Job);
            if (Job->LlPrintDbGetRootTableCount() > 0) {
                int result;
                do {
                    QString tabel;
                    Job->LlPrintDbGetCurrentTable(tabel, false);
                    // An empty name leaves the loop at once, because there is no result for the
                    // condition to test.
                    if (tabel.isEmpty())
                        break;
                    result = printTable(*bevis, tabel);
                } while (result == report::LL_WRN_TABLECHANGE);
            }
            // The next certificate starts on a fresh page with its own tables.
            Job->LlPrintResetProjectState();
        }
        ShowProgress(100);
        Job->LlPrintEnd(0);
        Controller->FinishPrint();
    } catch (...) {
        endRun();
        throw;
    }
    endRun();
}

QStringList &TUdskriftProeveBevis::GetArkiveringIds(QStringList &list) const
{
    list.append(ProeveBevisArkiveringIds(DataListe));
    return list;
}
