#pragma once
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/services/Analytics.h"

namespace platform {

// Analytics written as JSON lines to analytics.jsonl in the data folder.
class FileAnalytics : public Analytics {
public:
    explicit FileAnalytics(const std::filesystem::path& dataDir);
    // Waits for dependency checks still answering.
    ~FileAnalytics() override;
    FileAnalytics(const FileAnalytics&) = delete;
    FileAnalytics& operator=(const FileAnalytics&) = delete;

    // `done` runs on a worker thread with Available (in the browser, on the main thread between
    // frames).
    void CheckAndFixDependencies(std::function<void(DependencyStatus)> done) override;
    DependencyStatus CheckDependencies() override { return DependencyStatus::Available; }
    void LogEvent(const std::string& name, const std::string& parameter, const std::string& value) override;

    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::vector<std::thread> workers_;
};

}  // namespace platform
