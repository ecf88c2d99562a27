#include "app/ApplicationEnd.h"

#include <QCoreApplication>
#include <cstdio>
#include <thread>
#include <unistd.h>

namespace fw {

ApplicationEnd::ApplicationEnd(QCoreApplication& application) {
    QObject::connect(&application, &QObject::destroyed, [status = status_] {
        // Nobody waits for this thread: a process that ends sooner by itself takes it along.
        std::thread([status = *status] {
            std::this_thread::sleep_for(grace);
            std::fflush(nullptr); // the log's copy on standard output, which _exit would drop
            ::_exit(status);
        }).detach();
    });
}

int ApplicationEnd::exec() {
    *status_ = QCoreApplication::exec();
    return *status_;
}

} // namespace fw
