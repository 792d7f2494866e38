#pragma once

#include "core/db/dataset.h"
#include "core/dm/dm.h"
#include "printing/print_dialogs.h"

#include <memory>
#include <optional>
#include <QPointer>
#include <QString>
#include <QWidget>

class TUdskriftSortering;

namespace report {
class Engine;
}

// The print controller of one run of one printout: its engine job, its templates from the shared
// database (current on the user's last choice, else the printout's default, else the first), its
// sort criteria and a temp folder of its own. A print run: create, define the names on Job,
// ChooseTemplate, StartPrint, print, LlPrintEnd, FinishPrint; the controller is freed in every
// case, which ends the job, releases the shared database and removes the folder.
class TUdskriftController
{
public:
    // Raises "Udskrift ikke fundet (%d)." for an id without an UDSKRIFT row.
    TUdskriftController(QWidget *ParentHandle, int UdskriftId);
    virtual ~TUdskriftController();
    TUdskriftController(const TUdskriftController &) = delete;
    TUdskriftController &operator=(const TUdskriftController &) = delete;

    std::unique_ptr<report::Engine> Job;
    QPointer<QWidget> ParentHandle;
    QString TempFolder; // ends with a separator
    quint8 ProjectType = 2;
    int UdskriftId = 0;
    int SkabelonId = 0;
    QString Navn;
    db::Database *SharedDb = nullptr;
    int Destination = 2;
    std::unique_ptr<TUdskriftSortering> Sortering;
    bool ShowSiblingFilter = false;
    quint8 SiblingFilter = 0; // 0 all pupils, 1 youngest, 2 oldest of siblings
    bool IncludeProtected = false;
    bool ShowIncludeProtected = false;
    db::DataSet Templates;

    // The chooser the run shows; the design controller's is in design mode.
    virtual printing::TemplateChooserRequest CreateChooser();
    // False when the user closed the chooser.
    virtual bool ChooseTemplate();
    // False when the user cancelled the options dialog; raises when the job does not start.
    bool StartPrint(bool ShowOptions);
    void FinishPrint();
    int GetSkabelonId() const { return SkabelonId; }
    // The current template's file in TempFolder, with its sketch beside it, written when missing.
    QString GetTemplateFileName();

    static QString ProjectFileExt(int ProjectType);
    static QString SketchFileName(const QString &FileName, int ProjectType);

    // A new template row of this printout with its id drawn; the caller fills it in and posts.
    void AppendTemplate();
    // Posts the current row's pending change, commits it and reads the row back; rolls back and
    // raises on failure. Templates common to all schools are refused to users without the right.
    void ApplyTemplates();
    // Deletes the current row and commits; rolls back and raises on failure, and refuses
    // templates common to all schools to users without the right.
    void DeleteTemplate();

private:
    void release();
    int currentTemplateId() const;
    int userSkabelonId = 0;
    std::optional<TSharedDbHold> sharedHold;
};

// The controller of a design run: the chooser in design mode, then the designer on the chosen
// template; what the designer saves is stored back in the template's row with its sketch.
class TDesignUdskriftController : public TUdskriftController
{
public:
    TDesignUdskriftController(QWidget *ParentHandle, int UdskriftId);

    bool Saved = false;

    printing::TemplateChooserRequest CreateChooser() override;
    void Design();

    // False, with the message, when the template uses a function the web cannot run.
    static bool CheckWebTemplate(const QString &TemplateText, QString &Msg);

private:
    void storeSavedTemplate(const QString &fileName);
    void storeSketch(const QString &fileName);
};
