#pragma once

#include "shell/forms/base_form.h"

#include <optional>
#include <QDate>
#include <QString>

class QPushButton;
namespace shell {
class DateEdit;
}

namespace printing {

// The changes from the CPR register that the report names: names, addresses, postal code and
// municipality code.
constexpr int AendringsrapportMaske = 0x401F;

struct BitVectorTekst
{
    QString text;          // the names of the bits set in both, joined by ", "
    QString statusAendret; // "1" when the status bit (9) is set in both, else "0"
};
BitVectorTekst BitVectorToString(int BitVector, int Mask);

// The trimmed text of UPDATE_BIT_VECTOR as a whole number; empty when it is none.
std::optional<int> ParseBitVector(const QString &Text);

// A person is listed when a reported bit changed, or when the mark is 0 (which only the
// administration's query lets through).
bool AendringsrapportViserRaekke(int BitVector);

} // namespace printing

// "Udskriv ændringsrapport": printout 79, the pupils whose person data the CPR register changed
// within a period, with the changed fields named.
class TFormUdskrivAendringsrapport : public TBaseForm
{
    Q_OBJECT

public:
    explicit TFormUdskrivAendringsrapport(QWidget *Owner = nullptr);
    ~TFormUdskrivAendringsrapport() override;

    QString StatusAendret = QStringLiteral("0");

    void FormShow();
    void Button1Click();
    // The print run; the window closes afterwards, however it ended.
    void Button2Click();

    shell::DateEdit *FromDate;
    shell::DateEdit *ToDate;

private:
    void printRun();

    QPushButton *Button1;
    QPushButton *Button2;
};

// The design entry of printout 79, with the names' samples.
void DesignAendringsrapport(QWidget *ParentHandle);
// Shows the window modally.
void ShowUdskrivAendringsrapport(QWidget *Owner);
