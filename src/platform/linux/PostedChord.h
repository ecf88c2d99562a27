#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace fw {

// The modifier keys a poster pressed for the key it posted last, held from before that key's press until
// after its release, as a hand holds a chord: a program that reads the key's release with its modifiers
// up misreads the chord, or sees a bare key. Only the release of that key keeps them: those its flags still
// carry go up after it, the others before it. Any other event comes after the chord, which lets go of them
// all first. Keys are the poster's own codes (X key numbers, evdev codes). Not thread-safe: the poster's
// lock guards it.
template <typename Key> class PostedChord {
public:
    struct Modifier {
        Key key;
        std::uint64_t flag; // the modifier flag it sets
    };
    // What the release of the chord's key lets go of, each list last pressed first.
    struct Release {
        std::vector<Key> before; // ahead of the key: the flags of its release no longer carry them
        std::vector<Key> after;  // behind it
    };

    // The key went down with these modifiers pressed for it, in their order; the chord before is over.
    void pressed(Key key, const std::vector<Modifier>& modifiers) {
        held_ = modifiers.empty() ? std::nullopt : std::optional<Held>{Held{key, modifiers}};
    }

    // Whether an event is the release of the chord's key, the one event that keeps the chord.
    bool keptBy(Key key, bool down) const { return !down && held_ && held_->key == key; }

    // Ends the chord before any event but its key's release: the modifiers to let go, last pressed first.
    std::vector<Key> end() { return release({}, 0).before; }

    // Ends the chord at the release of `key` with `flags`. A release of another key ends it as any event.
    Release release(std::optional<Key> key, std::uint64_t flags) {
        Release release;
        if (!held_) {
            return release;
        }
        const bool own = key == held_->key;
        for (auto it = held_->modifiers.rbegin(); it != held_->modifiers.rend(); ++it) {
            (own && (it->flag & flags) != 0 ? release.after : release.before).push_back(it->key);
        }
        held_.reset();
        return release;
    }

private:
    struct Held {
        Key key;
        std::vector<Modifier> modifiers;
    };
    std::optional<Held> held_;
};

} // namespace fw
