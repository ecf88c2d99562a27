#include "ui/LazyModule.h"

#include "log/EventLog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace fw {

LazyModule::LazyModule(QString file, std::string unavailable, EventLog& log, QStringList folders)
    : file_(std::move(file))
    , unavailable_(std::move(unavailable))
    , log_(log)
    , folders_(std::move(folders)) {}

// The library stays loaded for the rest of the process: objects it made may outlive this.
LazyModule::~LazyModule() = default;

QStringList LazyModule::installedFolders() {
    const QString beside = QCoreApplication::applicationDirPath();
    return {beside, QDir::cleanPath(beside + QStringLiteral("/" FW_MODULE_FOLDER))};
}

QFunctionPointer LazyModule::resolve(const char* name) {
    if (failed_) {
        return nullptr;
    }
    if (library_ == nullptr) {
        for (const QString& folder : folders_) {
            const QString path = QDir(folder).filePath(file_);
            if (QFileInfo::exists(path)) {
                library_ = std::make_unique<QLibrary>(path);
                break;
            }
        }
        if (library_ == nullptr) {
            fail("not found in " + folders_.join(QStringLiteral(", ")).toStdString());
            return nullptr;
        }
        if (!library_->load()) {
            fail(library_->errorString().toStdString());
            return nullptr;
        }
    }
    const QFunctionPointer found = library_->resolve(name);
    if (found == nullptr) {
        fail(library_->errorString().toStdString());
    }
    return found;
}

void LazyModule::fail(const std::string& why) {
    failed_ = true;
    log_.append("[modules] " + file_.toStdString() + " cannot be loaded (" + why + "): " + unavailable_);
}

} // namespace fw
