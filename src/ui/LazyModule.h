#pragma once

#include <QFunctionPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>

class QLibrary;

namespace fw {

class EventLog;

// A part of the program built as a library of its own and loaded only when first needed, so the large
// libraries it links (Qt Multimedia for the gesture clips) cost a start nothing. Main thread.
class LazyModule {
public:
    // file: the module's file name; unavailable: what the user loses without it, for the log. folders:
    // where to look, first match wins.
    LazyModule(QString file, std::string unavailable, EventLog& log,
               QStringList folders = installedFolders());
    ~LazyModule();
    LazyModule(const LazyModule&) = delete;
    LazyModule& operator=(const LazyModule&) = delete;

    // The module's entry of that name and type, the module loaded on the first call; none when it cannot be
    // loaded or lacks the entry, which the activity log says once.
    template <typename Function> Function* entry(const char* name) {
        return reinterpret_cast<Function*>(resolve(name));
    }

    // Beside the executable (the build puts the modules there) and in the installed lib/fernwright folder.
    static QStringList installedFolders();

private:
    QFunctionPointer resolve(const char* name);
    void fail(const std::string& why);

    QString file_;
    std::string unavailable_;
    EventLog& log_;
    QStringList folders_;
    std::unique_ptr<QLibrary> library_;
    bool failed_ = false;
};

} // namespace fw
