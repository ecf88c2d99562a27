#pragma once

#include <chrono>
#include <memory>

class QCoreApplication;

namespace fw {

// The process's end once its application has gone. By then the program's own work is done and saved; what
// remains is the libraries' tidying up, and not all of it ends promptly: as the application goes, Qt waits
// for every host-name lookup under way (an update check's) to end, and the resolver holds one for ten seconds
// and more while no name server answers. A short grace after the application has gone, the process ends
// where it stands, with the status its event loop ended with, so that Quit is over at once whatever the
// network does. Main thread.
class ApplicationEnd {
public:
    static constexpr std::chrono::milliseconds grace{50};

    // Made right after the application, before anything else follows its end: what follows it is told in
    // the order it asked, and Qt's lookups ask with the first one.
    explicit ApplicationEnd(QCoreApplication& application);
    ApplicationEnd(const ApplicationEnd&) = delete;
    ApplicationEnd& operator=(const ApplicationEnd&) = delete;

    // Runs the application's event loop; what it answers is also the status the grace ends the process with.
    int exec();

private:
    // Shared with what follows the application's end, which comes after this has gone.
    std::shared_ptr<int> status_ = std::make_shared<int>(0);
};

} // namespace fw
