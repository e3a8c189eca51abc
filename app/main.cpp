// floatpark: reads the command line, opens the data dir and its files, then hands over to the
// headless runner or the window front end. Exit codes: 0 done, 1 a headless goal not reached,
// 2 bad command line, 3 bad data, an unusable data dir, a data dir held by another game, progress
// that could not be written by the time the game quits or memory run out, 4 no window (or the
// display lost while playing), 5 stdout or stderr could not be written (a closed pipe) while the
// game played on and saved.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <system_error>

#include "app/shell/checkdata.h"
#include "app/shell/components_list.h"
#include "app/shell/cli.h"
#include "app/shell/datadir.h"
#include "app/shell/headless.h"
#include "app/shell/services.h"
#include "app/shell/signals.h"
#include "core/registration.h"
#include "platform/allocate.h"
#include "platform/analytics.h"
#include "platform/log.h"
#include "platform/store_sqlite.h"

#ifdef FLOATPARK_HAS_WINDOW
#include "app/shell/window_entry.h"
#include "autoplay/AutoPlayer.h"
#include "platform/engine.h"
#endif

namespace fs = std::filesystem;

namespace {

// The assets installed beside the program (the build links them there).
fs::path defaultAssets(const char* argv0) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe = fs::absolute(argv0, ec);
    return exe.parent_path() / "assets";
}

int fail(int code, const std::string& message) {
    std::fprintf(stderr, "floatpark: %s\n", message.c_str());
    return code;
}

int run(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
    // Before anything that could block or write: a stop signal then ends the game normally, and
    // a closed pipe or the file-size limit fails a write instead of killing the game.
    const fp::ProcessSignals signals;
    // Out of memory: the first failing allocation takes the reserve and goes on (it may be one
    // in a destructor, which cannot throw); the next one throws, and the way out to the message
    // below has that room. One failing on that way stops the game there with the same message,
    // the progress file as its last batch left it.
    fp::holdMemoryReserve();
    std::set_new_handler([] {
        if (fp::memoryReserve()) return fp::releaseMemoryReserve();
        if (std::uncaught_exceptions() == 0) throw std::bad_alloc();
        static constexpr char kMessage[] = "floatpark: out of memory; the progress saved before is kept\n";
        (void)!::write(2, kMessage, sizeof kMessage - 1);
        std::_Exit(3);
    });
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        // What was written before stays: the progress file holds the last batch that went out.
        std::fputs("floatpark: out of memory; the progress saved before is kept\n", stderr);
        return 3;
    }
}

namespace {

int run(int argc, char** argv) {
    const fp::CommandLine commandLine = fp::parseCommandLine(argc, argv, std::cout, std::cerr);
    if (!commandLine.options) return commandLine.exitCode;
    const fp::Options& options = *commandLine.options;

    if (options.listComponents) {
        fp::registerGameComponents();
        std::cout << fp::describeComponents().dump(2) << "\n";
        return 0;
    }

#ifndef FLOATPARK_HAS_WINDOW
    if (!options.headless && !options.checkData) return fail(4, "this build has no window front end; run with --headless");
#endif

    fp::registerGameComponents();
    std::error_code ec;
    const fs::path assets = options.assets ? fs::absolute(*options.assets) : defaultAssets(argv[0]);
    if (!fs::is_directory(assets, ec)) return fail(3, assets.string() + ": assets folder not found");
    if (options.checkData) return fp::runCheckData(assets);

    fs::path dataDir;
    std::unique_ptr<fp::DataDirLock> lock;
    std::unique_ptr<fp::LogFile> logFile;
    try {
        dataDir = fp::resolveDataDir(options.dataDir);
        fp::prepareDataDir(dataDir);
        // First of all: a second game started at the same moment stops here, before it touches
        // the log, the reports or the progress file.
        lock = std::make_unique<fp::DataDirLock>(dataDir);
        logFile = std::make_unique<fp::LogFile>(dataDir / "debug.log");
    } catch (const fp::DataDirError& e) {
        return fail(3, e.what());
    }
    fp::Log log;
    logFile->attach(log);
    log.info(std::string("floatpark started; data dir ") + dataDir.string());

    std::unique_ptr<fp::Store> store;
    bool wroteSome = false;  // some progress of this run reached the file
    try {
        // The writes of half a second go out together: a balance that changes every few frames is
        // written twice a second instead of with every coin, and a kill loses at most that half second.
        fp::SqliteStoreOptions storeOptions;
        storeOptions.commitEveryFrames = 30;
        storeOptions.onCommitted = [&wroteSome] { wroteSome = true; };
        store = fp::openSqliteStore(dataDir / "progress.db", log, storeOptions);
    } catch (const fp::StoreOpenError& e) {
        log.error(e.what());
        if (e.kind == fp::StoreOpenError::Kind::Busy)
            return fail(3, std::string(e.what()) + "; close it or use another --data-dir");
        return fail(3, e.what());
    }
    if (options.reset) {
        store->clear();
        store->flush();
        log.info("saved progress erased (--reset)");
    }

    std::unique_ptr<fp::FileAnalytics> analytics;
    try {
        analytics = std::make_unique<fp::FileAnalytics>(dataDir / "analytics.jsonl", &log);
    } catch (const std::runtime_error& e) {
        return fail(3, e.what());
    }

    fp::Services services{dataDir, assets, *store, *analytics, log};
    // Once the game has quit: the progress written out and the files closed; gives the exit code.
    auto finishRun = [&](int code) {
        try {
            // A run whose progress is not all on disk is not done, whatever it played.
            if (!store->flush()) {
                const std::string message = (dataDir / "progress.db").string() +
                                            ": the latest progress could not be written (see above); " +
                                            (wroteSome ? "the file holds an earlier state of this run"
                                                       : "nothing of this run reached it: the file holds the "
                                                         "progress as this run found it");
                log.error(message);
                code = fail(3, message);
            }
        } catch (const std::bad_alloc&) {
            log.error("out of memory while writing the progress out");
            code = fail(3, "out of memory; the progress saved before is kept");
        }
        store.reset();
        analytics.reset();
        // The game played on without its reader (a closed pipe): what it printed is lost.
        if (!fp::outputWritten()) {
            log.warning("stdout or stderr could not be written (a closed pipe?); the game played on and saved");
            if (code == 0) code = 5;
        }
        // The log outlives nothing that writes to it.
        log.setSink({});
        return code;
    };
    int code = 0;
    try {
        if (options.headless) {
            code = fp::runHeadless(options, services);
        } else {
#ifdef FLOATPARK_HAS_WINDOW
            // In a window the built-in player is a demo: it steers the same joystick a person would.
            code = fp::runWindow(options, services, options.autoplay ? fp::windowAutoplay() : nullptr, finishRun);
#endif
        }
    } catch (const std::bad_alloc&) {
        log.error("out of memory");
        code = fail(3, "out of memory; the progress saved before is kept");
    }
    return finishRun(code);
}

}  // namespace
