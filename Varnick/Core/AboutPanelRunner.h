#pragma once

// The About command's panel (`AboutPanelController` `runModal`).
class AboutPanelRunner {
public:
    virtual ~AboutPanelRunner() = default;
    virtual void runModal() = 0;
};
