/*
 * Swaps letters through a small table so that text encoded as Windows-1252 afterwards carries DOS
 * bytes.
 */
#include "exports/codepage.h"

#include <utility>

namespace {

// Windows-1252 byte of the letter, then its DOS byte.
constexpr std::pair<unsigned char, unsigned char> dosTable[] = {
    {196, 142}, {197, 143}, {198, 146}, {201, 144}, {203, 211}, {214, 153}, {216, 157}, {220, 154},
    {228, 132}, {229, 134}, {230, 145}, {233, 130}, {235, 137}, {246, 148}, {248, 155}, {252, 129}};

} // namespace

void ConvertToDosCodePage(QString &Text)
{
    for (QChar &c : Text) {
        for (const auto &[from, to] : dosTable) {
            // Comparing with the Unicode value works because Windows-1252 and Unicode agree from
            // 160 to 255; Æ, 198 in both, becomes the character of byte 146.
            if (c.unicode() == from) {
                c = Windows1252ToChar(to);
                break;
            }
        }
    }
}
