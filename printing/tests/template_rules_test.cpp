/*
 * Checks the rules of the template dialogs as plain functions, without a database, an engine or a
 * window. Most tests walk a table of inputs with the expected result and print the input when a
 * row fails. The rules decide what an imported template is called and whether it is accepted, who
 * may own or edit a template, which parts the chooser shows, and which message the editor gives
 * first.
 */
#include "printing/controller/template_rules.h"

#include <gtest/gtest.h>

using namespace printing;

namespace {

// Only the last extension goes, so "Klasse.liste.v2.lst" keeps its inner dots. The prefix counts
// in upper or lower case but needs its underscore: "zopliste" stays whole, while "Zop_A_B_C.lst"
// loses "Zop_" and becomes "A B C".
TEST(ImportedTemplateName, DropsFolderExtensionAndPrefixAndBlanksTheUnderscores)
{
    const struct
    {
        QString file;
        QString expected;
    } cases[] = {
        {"/home/a/ZOP_Klasse_liste.lst", "Klasse liste"},
        {"zop_elevliste.lbl", "elevliste"},
        {"Zop_A_B_C.lst", "A B C"},
        {"/tmp/mine_zop_liste.lst", "mine zop liste"}, // only a leading prefix goes
        {"zopliste.lst", "zopliste"},
        {"/tmp/Klasse.liste.v2.lst", "Klasse.liste.v2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ImportedTemplateName(c.file), c.expected) << c.file.toStdString();
}

// Owner type 3 takes the school's code, here 280, and type 2 the administration's, here 500. Type
// 1 gives a null value even though both codes are at hand, and so does type 2 when there is no
// administration.
TEST(SkolekodeForEjerType, NoneForAllSchoolsTheAdministrationsOrTheSchoolsOwn)
{
    EXPECT_TRUE(SkolekodeForEjerType(1, 280, 500).isNull());
    EXPECT_EQ(SkolekodeForEjerType(2, 280, 500), QVariant(500));
    EXPECT_TRUE(SkolekodeForEjerType(2, 280, QVariant()).isNull());
    EXPECT_EQ(SkolekodeForEjerType(3, 280, 500), QVariant(280));
}

// The sort panel needs at least one criterion and is left out in design mode, so two criteria
// there still give none. The sibling and protected settings pass straight through.
TEST(ChooserLayoutFor, DesignModeShowsOwnerWebAndCommandsAndNoSortPanel)
{
    const struct
    {
        bool design;
        int criteria;
        bool sibling, protectedBox;
        bool owner, web, commands, sort;
    } cases[] = {
        {false, 1, false, false, false, false, false, true},
        {false, 0, false, false, false, false, false, false},
        {true, 2, false, false, true, true, true, false},
        {true, 0, true, true, true, true, true, false},
    };
    for (const auto &c : cases) {
        const ChooserLayout l = ChooserLayoutFor(c.design, c.criteria, c.sibling, c.protectedBox);
        EXPECT_EQ(l.ownerColumn, c.owner);
        EXPECT_EQ(l.webColumn, c.web);
        EXPECT_EQ(l.designCommands, c.commands);
        EXPECT_EQ(l.sortPanel, c.sort);
        EXPECT_EQ(l.siblingFilter, c.sibling);
        EXPECT_EQ(l.includeProtected, c.protectedBox);
    }
}

// The support flag and owner type 1 must go together: support is refused types 2 and 3 just as
// others are refused type 1. A template without an owner, or a chooser outside design mode, is not
// editable.
TEST(WebEditable, AllSchoolsTemplatesForSupportOthersForEveryoneElse)
{
    const struct
    {
        bool design;
        QVariant owner;
        bool support;
        bool expected;
    } cases[] = {
        {true, 1, true, true},    {true, 1, false, false},          {true, 2, false, true},
        {true, 2, true, false},   {true, 3, false, true},           {true, 3, true, false},
        {false, 3, false, false}, {true, QVariant(), false, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WebEditable(c.design, c.owner, c.support), c.expected)
            << c.design << " " << c.owner.toInt() << " " << c.support;
}

// Type 1 depends on the support flag and type 2 on having an administration, each on its own; type
// 3 stays in all four combinations, and the order of the list is kept.
TEST(OfferedEjerTyper, FiltersAllSchoolsWithoutSupportAndTheAdministrationWithoutOne)
{
    const QList<int> all{1, 2, 3};
    EXPECT_EQ(OfferedEjerTyper(all, true, true), (QList<int>{1, 2, 3}));
    EXPECT_EQ(OfferedEjerTyper(all, false, true), (QList<int>{2, 3}));
    EXPECT_EQ(OfferedEjerTyper(all, false, false), (QList<int>{3}));
    EXPECT_EQ(OfferedEjerTyper(all, true, false), (QList<int>{1, 3}));
}

// The first row breaks several rules at once and must report the missing name. The row with
// loadfile$ and a name already in use must report the web function, so that check comes before the
// one for duplicates. A name of 100 characters passes and one of 101 does not.
TEST(CheckTemplateEditor, RunsTheChecksInOrder)
{
    const QString webMsg = "Der er brugt en funktion i skabelonen som ikke kan bruges på Web. "
                           "Funktioner der ikke kan bruges på web er: "
                           "AskString$,AskStringChoice$,LoadFile$";
    const struct
    {
        TemplateEditorInput input;
        QString expected;
    } cases[] = {
        {{"", QVariant(), true, "loadfile$", 100, 3}, "Der skal angives et navn"},
        {{QString(101, 'x'), 3, false, "", 100, 0}, "Navnet må højst være på 100 tegn."},
        {{QString(100, 'x'), 3, false, "", 100, 0}, ""},
        {{"Liste", QVariant(), false, "", 100, 0}, "Der skal angives en ejer"},
        {{"Liste", 3, true, "x = loadfile$(y)", 100, 1}, webMsg},
        {{"Liste", 3, false, "x = loadfile$(y)", 100, 0}, ""}, // not offered on the web
        {{"Liste", 3, true, "Elev.Navn", 100, 1},
         "Navn findes i forvejen, venligst vælg et andet navn."},
        {{"Liste", 2, true, "Elev.Navn", 100, 0}, ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckTemplateEditor(c.input), c.expected) << c.input.navn.toStdString();
}

// Project type 1 takes labels and type 2 lists. Blanks alone count as empty, and "[1, 2]" is
// refused although it is valid JSON, because a template is an object. The messages name the file
// without its folder.
TEST(CheckImportedTemplate, RefusesEmptyForeignAndOtherTypeFiles)
{
    const QByteArray list = R"({"type": "list", "objects": []})";
    const QByteArray label = R"({"type": "label", "labels": {"rows": 2, "columns": 2}})";
    const struct
    {
        QByteArray contents;
        int projectType;
        QString expected;
    } cases[] = {
        {list, 2, ""},
        {label, 1, ""},
        {"", 2, "Filen \"a_b.lst\" er tom."},
        {"  \n", 2, "Filen \"a_b.lst\" er tom."},
        {"Report=1\nObjects=3", 2, "Filen \"a_b.lst\" er ikke en skabelon til Zop."},
        {"[1, 2]", 2, "Filen \"a_b.lst\" er ikke en skabelon til Zop."},
        {label, 2, "Filen \"a_b.lst\" er en etiketskabelon, ikke en listeskabelon."},
        {list, 1, "Filen \"a_b.lst\" er en listeskabelon, ikke en etiketskabelon."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CheckImportedTemplate("/tmp/x/a_b.lst", c.contents, c.projectType), c.expected)
            << c.contents.toStdString();
}

TEST(IsJpeg, KnowsAJpegByItsStart)
{
    EXPECT_TRUE(IsJpeg(QByteArray::fromHex("ffd8ffe000104a464946")));
    EXPECT_FALSE(IsJpeg(QByteArray::fromHex("89504e470d0a1a0a")));
    EXPECT_FALSE(IsJpeg(QByteArray()));
    // This is four text characters, not the two bytes FF D8.
    EXPECT_FALSE(IsJpeg("ffd8"));
}

} // namespace
