#pragma once

// The main of every test executable: a GUI application on the offscreen
// platform, virtual time, the app's QML module, a private runtime folder.

#include "support/VirtualClock.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "app/ImportQmlModule.h"

namespace tolmaren::test {
void prepareEnvironment(QTemporaryDir &runtimeDir);
}

#define TOLMAREN_TEST_MAIN(TestClass)                                      \
    int main(int argc, char *argv[])                                       \
    {                                                                      \
        QTemporaryDir runtimeDir;                                          \
        tolmaren::test::prepareEnvironment(runtimeDir);                    \
        QGuiApplication app(argc, argv);                                   \
        tolmaren::platform::Scheduler::useVirtualTime();                   \
        TestClass tc;                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        return QTest::qExec(&tc, argc, argv);                              \
    }
