#include "shell/save_dialog.h"

#include <gtest/gtest.h>

TEST(SaveDialog, FiltersInTheirPipeFormBecomeQtNameFilters)
{
    EXPECT_EQ(shell::qtNameFilters("Excel (*.xlsx)|*.xlsx|Webdokument (*.HTML)|*.html|"
                                   "XMLdokument (*.XML)|*.xml|Tekst|*.txt"),
              QStringList({"Excel (*.xlsx)", "Webdokument (*.html)", "XMLdokument (*.xml)",
                           "Tekst (*.txt)"}));
    EXPECT_EQ(shell::qtNameFilters("Billeder|*.jpg;*.png|Uden mønster"),
              QStringList{"Billeder (*.jpg *.png)"});
}
