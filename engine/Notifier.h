#pragma once

#include <functional>
#include <string>

namespace vesperon {

// What a desktop notification says. The body depends on whether the notification server lets the
// notification carry a "Cancel" button.
struct Notice {
    std::string summary;
    std::string bodyWithCancel;
    std::string bodyWithoutCancel;
};

// One desktop notification of the program's at a time, shown until it is withdrawn.
class Notifier {
public:
    virtual ~Notifier() = default;
    // Shows the notice (in place of the one shown, if any), urgent; where the server offers actions
    // it carries a "Cancel" action that runs onCancel. Without a notification server nothing happens.
    // onPosted, where given, runs once the server has taken the notice, refused it, or none answers.
    virtual void Show(const Notice& notice, std::function<void()> onCancel,
                      std::function<void()> onPosted = nullptr) = 0;
    // Takes the shown notice away, if any.
    virtual void Withdraw() = 0;
};

}  // namespace vesperon
