// The tests' main: gtest's, after pointing the reader modules at the build tree's own. The test
// programs are built outside the programs' folders, so the path beside them finds nothing.
#include <gtest/gtest.h>

#include "intake/ReaderModuleDirectory.h"

int main(int argc, char** argv) {
    tessaro::SetReaderModuleDirectory(TESSARO_READER_MODULE_BUILD_DIR);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
