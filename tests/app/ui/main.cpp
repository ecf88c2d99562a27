#include <QApplication>
#include <cstdlib>
#include <gmock/gmock.h>

// One application object for every test of the executable. Windows go to the offscreen platform unless
// the caller chose another, also when ctest lists the tests.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleMock(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
