#pragma once

#include <QString>

namespace printing {

// Makes the folder of one print run, "Zop/Udskrift/<id>-<random>" under the user's temp folder,
// open to its owner only, so that two runs of one printout never share files and nobody else can
// put a template in its place. Raises a Danish error when it cannot be made.
QString CreatePrintRunFolder(int udskriftId);

} // namespace printing
