#pragma once

#include "core/printdata/mem_data.h"
#include "printing/base/udskrift.h"

#include <memory>
#include <QString>
#include <QStringList>

class QWidget;

// Letters and labels to a chosen set of pupils, or to their custodians: fetches the pupils,
// applies the print restrictions, turns the pupils into recipients (letters::BuildRecipients) and
// sets the variables that begin "Modtager." for each recipient. A label project.
class TUdskriftPost : public TUdskrift
{
public:
    TUdskriftPost(QWidget *ParentHandle, bool TilForaeldre);
    TUdskriftPost(QWidget *ParentHandle, const QStringList &PersonIds, bool TilForaeldre);
    TUdskriftPost(QWidget *ParentHandle, const QStringList &PersonIds, bool TilForaeldre,
                  int GruppeId);
    ~TUdskriftPost() override;

    // The constructors by name, for a label or letter printout T.
    template <class T>
    static std::unique_ptr<T> CreateForPersons(QWidget *ParentHandle, const QStringList &PersonIds,
                                               bool TilForaeldre)
    {
        return std::make_unique<T>(ParentHandle, PersonIds, TilForaeldre);
    }
    template <class T>
    static std::unique_ptr<T> CreateForGroup(QWidget *ParentHandle, const QStringList &PersonIds,
                                             bool TilForaeldre, int GruppeId)
    {
        return std::make_unique<T>(ParentHandle, PersonIds, TilForaeldre, GruppeId);
    }

    QStringList PersonIds; // decimal texts
    int GruppeId = 0;      // 0: no group relation text
    bool TilForaeldre = false;
    TMemData Modtagere;

    void DefineData() override;
    bool NextVariables() override;
    // Raises std::invalid_argument for an id that is not a whole number; nothing is printed then.
    void OpenData() override;
    void CloseData() override;
    std::unique_ptr<TUdskriftController> CreateController() override;

    // The CPR numbers of the §19 record: the pupils printed and the custodians addressed.
    QStringList LoggedCprNumbers;

    // The select of the pupils' rows: SP_SEARCH_SPECIAL with the columns the recipients need, the
    // group's relation text when there is a group, and the sort order.
    QString PupilSelect(const QString &OrderBy) const;

protected:
    // The recipient's variables; row -1 gives the samples of the definitions, row past the end
    // empty values.
    virtual void SetVariables(int Row);

private:
    void setSchoolVariables();
    QString pictureFile(int Row);
    TMemData working;
    int current = 0;
};

// Address labels: printout 3 to pupils, 52 to custodians.
class TUdskriftEtiket : public TUdskriftPost
{
public:
    using TUdskriftPost::TUdskriftPost;
    int GetUdskriftId() override { return TilForaeldre ? 52 : 3; }
};

// A letter written in the letter window: printout 2 to pupils, 51 to custodians. Brevtekst is
// the RTF text, set by the caller before Print.
class TUdskriftBrev : public TUdskriftPost
{
public:
    using TUdskriftPost::TUdskriftPost;
    QString Brevtekst;
    int GetUdskriftId() override { return TilForaeldre ? 51 : 2; }
    static QString SampleText() { return QStringLiteral("Dette er indholdet af brevet."); }

protected:
    void SetVariables(int Row) override;
};

// The entries other windows call: labels printed to the persons (or their custodians), and the
// designs of the letter and label printouts.
void PrintEtiketter(QWidget *Parent, const QStringList &PersonIds, bool TilForaeldre);
void DesignBreve(QWidget *Parent, bool TilForaeldre);
void DesignEtiketter(QWidget *Parent, bool TilForaeldre);
