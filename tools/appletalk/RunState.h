#pragma once

#include <optional>
#include <string>

// What the tool remembers from one run to the next, in its sessions folder: counters (status
// runs and connection attempts of each printer, sessions so far) in the file "state", changed
// under a lock so that runs side by side count each run once, and the run log "runs.log".
class RunState {
public:
    explicit RunState(std::string folder) : folder_(std::move(folder)) {}

    // Creates the folder; false (with the reason) when it cannot be made.
    bool prepare(std::string *error) const;
    // The counter's value before this run (0 for the first), and counts this run. Nothing when
    // the state cannot be read or written.
    std::optional<long> takeNext(const std::string &counter) const;
    // Appends one line to runs.log.
    void log(const std::string &line) const;
    const std::string &folder() const { return folder_; }

private:
    std::string folder_;
};
