// A data file left by another installation, imported into the save slots.
#include "FuzzSupport.h"

#include "state/DataImport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::place(DataImport::kUpdateFile, data, size);
    DataImport::setResourceDirectory(fuzz::scratch().string());
    DataImport::copyGameData_RWP(DataImport::kUpdateFile);
    DataImport::decodeSlot(fuzz::text(data, size));
    return fuzz::done();
}
