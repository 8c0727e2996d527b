#pragma once

namespace vesperon {

// The start-at-login entry as the system keeps it (on Linux an XDG autostart file).
class AutostartStore {
public:
    virtual ~AutostartStore() = default;
    // Whether the current user's own entry exists and is in force.
    virtual bool UserEntryExists() const = 0;
    // Whether a machine-wide entry exists (read-only for us).
    virtual bool MachineEntryExists() const = 0;
    // Writes the user's entry for the running program; false on failure.
    virtual bool WriteUserEntry() = 0;
    // Removes the user's entry, and makes sure a machine-wide one no longer starts us for this user.
    virtual bool RemoveEntry() = 0;
    // Makes sure the folder that holds the user's entry exists.
    virtual bool EnsureFolder() = 0;
};

// The autorun switch: AutoRun mirrors whether the entry exists, and setting it acts at once.
// on -> on rewrites the entry, on -> off removes it, off -> on writes it, off -> off does nothing.
// Every failure is swallowed.
class AutoRunner {
public:
    explicit AutoRunner(AutostartStore& store);
    // Reads the present state from the store (done once when the main window loads).
    void Load();
    bool AutoRun() const { return autoRun_; }
    void SetAutoRun(bool on);

private:
    AutostartStore& store_;
    bool autoRun_ = false;
};

// Creates the folder of the user's autostart entries when missing; failures are swallowed.
void EnsureRunKey(AutostartStore& store);

}  // namespace vesperon
