#include "app/OpenedProfileFiles.h"

#include "app/EngineControl.h"
#include "app/ProfileEditorLink.h"
#include "base/Overloaded.h"
#include "log/EventLog.h"
#include "ui/ProfileImportQuestion.h"

#include <QFileInfo>
#include <QUrl>

namespace fw {

namespace {

std::string orNil(const QString& part) {
    return part.isEmpty() ? "nil" : part.toStdString();
}

std::string schemeList(const std::vector<QUrl>& urls) {
    std::string list = "[";
    for (std::size_t i = 0; i < urls.size(); ++i) {
        list +=
            (i ? ", \"" : "\"") + (urls[i].scheme().isEmpty() ? "?" : urls[i].scheme().toStdString()) + "\"";
    }
    return list + "]";
}

// Only files on this machine are read: a link's path names nothing here.
bool isProfileFile(const QUrl& url) {
    return url.isLocalFile() &&
           QFileInfo(url.path()).suffix().toLower().toStdString() == ProfileInterchange::fileExtension;
}

} // namespace

void OpenedProfileFiles::open(const std::vector<std::string>& items) {
    std::vector<QUrl> urls;
    for (const std::string& item : items) {
        urls.emplace_back(QString::fromStdString(item));
    }
    services_.log.append("[url] application(open:) got " + std::to_string(urls.size()) +
                         " url(s): " + schemeList(urls));
    for (const QUrl& url : urls) {
        services_.log.append("[url] handling scheme=" + orNil(url.scheme()) + " host=" + orNil(url.host()));
        if (isProfileFile(url)) {
            confirmAndImportProfile(url.toLocalFile().toStdString());
        }
    }
}

void OpenedProfileFiles::confirmAndImportProfile(const std::filesystem::path& file) {
    // The profile a duplicate matches is in view before its notice speaks of it.
    const auto result =
        ProfileImportQuestion::run(file, services_.store, services_.dialogs,
                                   [this](const std::string& existingID) { reveal(existingID); });
    if (!result) {
        return;
    }
    using ImportResult = ProfileInterchange::ImportResult;
    std::visit(Overloaded{
                   [this](const ImportResult::Added& added) {
                       services_.engine.reload();
                       services_.log.append("Imported profile '" + added.name + "' (" + added.id + ")");
                       reveal(added.id);
                   },
                   [](const ImportResult::Duplicate&) {},
                   [](const ImportResult::Invalid&) {},
               },
               result->outcome);
}

void OpenedProfileFiles::reveal(const std::string& profileID) {
    ProfileEditorLink& editor = services_.editor;
    editor.show();
    if (editor.hasState()) {
        editor.afterManagerMutation();
        editor.manageProfiles(profileID);
    }
}

} // namespace fw
