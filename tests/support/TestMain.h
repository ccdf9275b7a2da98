#pragma once

// The main of every test executable: a GUI application on the offscreen
// platform, virtual time, the app's QML module, a private runtime folder.

#include "platform/web/WebEngine.h"
#include "support/VirtualClock.h"

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>

#include "app/ImportQmlModule.h"

namespace tolmaren::test {
void prepareEnvironment(QTemporaryDir &runtimeDir);
}

#define TOLMAREN_TEST_MAIN(TestClass) TOLMAREN_TEST_MAIN_WITH(TestClass, (void)0)
// For tests that show pages in the web engine, which needs its preparation
// before the application object.
#define TOLMAREN_TEST_MAIN_WEB(TestClass) \
    TOLMAREN_TEST_MAIN_WITH(TestClass, tolmaren::platform::web::WebEngine::prepare())

#define TOLMAREN_TEST_MAIN_WITH(TestClass, beforeApplication)              \
    int main(int argc, char *argv[])                                       \
    {                                                                      \
        QTemporaryDir runtimeDir;                                          \
        tolmaren::test::prepareEnvironment(runtimeDir);                    \
        beforeApplication;                                                 \
        QGuiApplication app(argc, argv);                                   \
        tolmaren::platform::Scheduler::useVirtualTime();                   \
        TestClass tc;                                                      \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        return QTest::qExec(&tc, argc, argv);                              \
    }
