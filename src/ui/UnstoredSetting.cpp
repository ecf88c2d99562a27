#include "ui/UnstoredSetting.h"

#include "ui/Sentence.h"

namespace fw {

ModalQuestion unstoredSettingNotice(const std::string& change, const std::string& reason) {
    return ModalQuestion::notice("Could not " + change + ".",
                                 asSentence(reason) +
                                     "\n\nThe setting stays as it was. Once the configuration folder can be "
                                     "written again (with room on its disk), try again.");
}

} // namespace fw
