#include "shell/messages/besked_print.h"

#include "core/db/dataset.h"
#include "core/db/db_helper.h"
#include "core/dm/dm.h"
#include "core/user/bruger.h"
#include "printing/base/print_loop.h"
#include "printing/base/standard_udskrift.h"
#include "printing/controller/udskrift_controller.h"
#include "printing/engine/engine.h"
#include "printing/engine/value.h"

namespace {

void define(report::Engine &LL, const QString &name, const QString &contents, int type)
{
    CheckLLResult(LL.LlDefineVariableExt(name, contents, type));
}

QString dateText(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

} // namespace

void DefineBeskedVariables(report::Engine &LL)
{
    define(LL, QStringLiteral("Arbejdsdato"), dateText(Bruger().Arbejdsdato), report::TypeDate);
    define(LL, QStringLiteral("Besked.UdskrevetAfSkole"), QStringLiteral("751001"),
           report::TypeText);
    define(LL, QStringLiteral("Besked.Afsender"), QStringLiteral("751001 - Skovbakkeskolen"),
           report::TypeText);
    define(LL, QStringLiteral("Besked.Afsendelsesdato"), QStringLiteral("20240115"),
           report::TypeDate);
    define(LL, QStringLiteral("Besked.Modtager"), QStringLiteral("751002 - Vestergårdsskolen"),
           report::TypeText);
    define(LL, QStringLiteral("Besked.Emne"), QStringLiteral("Elev indmeldt"), report::TypeText);
    define(LL, QStringLiteral("Besked.Indhold"),
           QStringLiteral("{\\rtf1\\ansi Eleven er indmeldt pr. \\b 1. februar\\b0 .}"),
           report::TypeRtf);
}

void SetBeskedVariables(report::Engine &LL, const db::DataSet &DataSet)
{
    auto text = [&DataSet](const char *field) {
        return DataSet.fieldByName(QLatin1String(field)).asString();
    };
    define(LL, QStringLiteral("Arbejdsdato"), dateText(Bruger().Arbejdsdato), report::TypeDate);
    define(LL, QStringLiteral("Besked.UdskrevetAfSkole"), text("FRA_SKOLEKODE"), report::TypeText);
    define(LL, QStringLiteral("Besked.Afsender"), text("luAFSENDER"), report::TypeText);
    define(LL, QStringLiteral("Besked.Afsendelsesdato"),
           dateText(DataSet.fieldByName(QStringLiteral("SENDDATO")).asDateTime().date()),
           report::TypeDate);
    define(LL, QStringLiteral("Besked.Modtager"), text("luMODTAGER"), report::TypeText);
    define(LL, QStringLiteral("Besked.Emne"), text("EMNE"), report::TypeText);
    define(LL, QStringLiteral("Besked.Indhold"), text("INDHOLD"), report::TypeRtf);
}

void PrintBeskeder(QWidget *Parent, const QStringList &Ids,
                   const std::function<QString(int Skolekode)> &SkoleTekst)
{
    if (Ids.isEmpty())
        return;
    TUdskriftController controller(Parent, BeskedUdskriftId);
    db::DataSet beskeder(controller.SharedDb, &DM().trZOPSharedRead);
    beskeder.setSelectSQL(QStringLiteral("SELECT B.ID, B.EMNE, B.INDHOLD, B.SENDDATO, "
                                         "B.FRA_SKOLEKODE, B.TIL_SKOLEKODE FROM TBESKED B WHERE ") +
                          TDBHelper::BuildInClause(QStringLiteral("B.ID"), Ids) +
                          QStringLiteral(" ORDER BY B.SENDDATO DESC"));
    beskeder.addCalculatedField(QStringLiteral("luAFSENDER"), [&](const db::DataSet::Record &r) {
        return QVariant(SkoleTekst(r.fieldByName(QStringLiteral("FRA_SKOLEKODE")).asInteger()));
    });
    beskeder.addCalculatedField(QStringLiteral("luMODTAGER"), [&](const db::DataSet::Record &r) {
        return QVariant(SkoleTekst(r.fieldByName(QStringLiteral("TIL_SKOLEKODE")).asInteger()));
    });
    beskeder.open();

    report::Engine &LL = *controller.Job;
    LL.LlDefineVariableStart();
    DefineBeskedVariables(LL);
    if (!controller.ChooseTemplate() || !controller.StartPrint(true))
        return;
    for (beskeder.first(); !beskeder.eof(); beskeder.next()) {
        LL.LlPrintResetProjectState();
        LL.LlPrintResetObjectStates();
        SetBeskedVariables(LL, beskeder);
        if (printing::PrintVariables(LL) == report::Cancelled)
            break;
    }
    LL.LlPrintEnd(0);
    controller.FinishPrint();
}
