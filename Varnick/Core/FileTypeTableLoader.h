#pragma once

// What start-up asks of the file-type detector: load the file-type lists of the resources.
class FileTypeTableLoader {
public:
    virtual ~FileTypeTableLoader() = default;
    virtual void loadFileTypePlugIns() = 0;
};
