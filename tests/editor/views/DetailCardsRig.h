#pragma once

#include "BindingsPaneRig.h"
#include "FakeFieldServices.h"
#include "editor/views/BindingDetailPane.h"
#include "editor/views/DetailCards.h"

namespace fw {

// The bindings tab with the detail cards of the selected binding, their field controls on the fake desktop.
class DetailCardsRig : public BindingsPaneRig {
protected:
    FakeFileDialogs files;
    FakeTouchCapture touches;

    // Opens the tab on the one binding the test put into "work", with its cards.
    // videos: where the cards find the gestures' clips; by default where the program installs them.
    DetailCards& opened(QSize size = {1180, 900}, GestureVideoLookup videos = {}) {
        shown(size);
        FieldServices services = fakeFieldServices(desktop, menus, files, timers, clock, touches);
        if (videos) {
            services.gestureVideo = std::move(videos);
        }
        pane->detail().setFieldServices(std::move(services));
        QCoreApplication::sendPostedEvents();
        return cards();
    }
    DetailCards& cards() const { return *pane->detail().cards(); }
    const EditableBinding& selected() const { return *state->binding(idAt(0)); }
    // The keys of the fields a kind shows by default, in order.
    template <class Record>
    static std::vector<std::string> plainKeys(const KindSpec<Record>& kind, const FieldValues& values) {
        std::vector<std::string> keys;
        for (const auto& field : kind.fields) {
            if (!field.advanced && field.isShown(values, [](std::string_view) { return false; })) {
                keys.push_back(field.key);
            }
        }
        return keys;
    }
};

} // namespace fw
