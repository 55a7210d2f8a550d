/*
 * Turns the program's arguments into one command run and an exit code. RunTerminalCommand answers
 * the help and version itself and otherwise finds the command's row in Syntaxes, which RunCommand
 * uses to read the options into a CommandOptions and call the row's function. Stop signals are
 * caught only once the command line has proved right, and exceptions from the command end here as
 * a message and an exit code. Help asked for goes to standard output, complaints to standard
 * error.
 */
#include "TerminalCommand.h"

#include "Commands.h"
#include "Messages.h"
#include "StopSignal.h"
#include "failures/Failures.h"

#include <getopt.h>

#include <cstdio>
#include <new>

namespace {

// The help begins with the usage lines, which a start that cannot open a window shows alone.
constexpr const char* UsageLines = "Usage: tesselo /Split FILE\n"
                                   "       tesselo /Combine PIECE\n"
                                   "       tesselo /Verify PIECE|CHECKFILE\n"
                                   "       tesselo split [-s SIZE] [-r N] [-y] [-q] FILE\n"
                                   "       tesselo combine [-y] [-q] PIECE\n"
                                   "       tesselo verify [-q] PIECE|CHECKFILE\n"
                                   "       tesselo repair [-q] PIECE|CHECKFILE\n";

// Begins with a line break because ShowHelp prints it straight after UsageLines. The command and
// option lists here are plain text, so a change to Syntaxes or to the options has to be repeated
// by hand.
constexpr const char* HelpText =
    "\n"
    "Cuts FILE into numbered pieces of at most a chosen size (FILE.001.split, FILE.002.split, ...),\n"
    "with a check file of their SHA-256 sums (FILE.split.sha256), or joins the set that PIECE\n"
    "belongs to back into the file, deleting each piece once its bytes are safely on the disk.\n"
    "\n"
    "/Split, /Combine and /Verify show one small dialog; the file manager starts them from its\n"
    "context menu. Started without a switch, Tesselo shows its About box.\n"
    "\n"
    "split, combine and verify do the same jobs in the terminal, without a display:\n"
    "  split      cut FILE into pieces and write their check file\n"
    "  combine    join the set of PIECE, checking each piece; continue a join that stopped\n"
    "  verify     check each piece of the set against its check file, changing nothing\n"
    "  repair     rebuild the missing and damaged pieces of the set from its recovery files\n"
    "\n"
    "  -s, --size=SIZE  the largest piece: a number of K (1024 bytes), or with a unit:\n"
    "                   K, M, G (powers of 1024, also KiB, MiB, GiB) or KB, MB, GB (powers\n"
    "                   of 1000), as in 1440, 100M, 1.44MB, 1.5G; rounded down to whole K;\n"
    "                   1 K to 2147483647 K. Or a name: fat32 (4194303 K, the largest file\n"
    "                   a FAT32 drive holds), and for a disc, leaving room for its file\n"
    "                   system: cd (716800 K), dvd (4587520 K), bd (23592960 K)\n"
    "                   Without it, the size the dialog used last\n"
    "  -r, --recovery=N write recovery files (FILE.split.par2, FILE.split.vol*.par2) that\n"
    "                   rebuild up to N lost or damaged pieces: a count, or a percentage\n"
    "                   of the pieces (2, 10%); par2 repair reads them too\n"
    "  -y, --yes        answer yes to every question (replace a file or an earlier set of\n"
    "                   pieces, continue a join) but one: whether to continue a join that\n"
    "                   no check file proves, which only a person at the terminal answers\n"
    "  -q, --quiet      draw no progress line; verify prints only the pieces not OK and,\n"
    "                   when there are any, the summary\n"
    "      --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "\n"
    "Questions are asked on the terminal; without one, and without -y, a question is\n"
    "answered no.\n";

constexpr const char* TryHelp = "Try 'tesselo --help' for more information.\n";

// The last part comes from the platform's own stop signal code, since the ways to stop a job
// differ between systems.
void ShowHelp()
{
    std::fputs(UsageLines, stdout);
    std::fputs(HelpText, stdout);
    std::fputs(StopHelpText, stdout);
}

// The options of the command: each takes those that mean something for it.
struct CommandSyntax {
    const char* name;
    // In getopt's form, where a colon after a letter means it takes an argument. The leading colon
    // makes a missing argument come back as ':' instead of '?', which RunCommand needs to tell the
    // two mistakes apart. The same string decides which long options the command accepts.
    const char* shortOptions;
    // Its result becomes the program's exit code.
    int (*run)(const CommandOptions&);
};

// IsTerminalCommand and RunTerminalCommand both search this table, so a new row is recognised and
// run without further change to either.
constexpr CommandSyntax Syntaxes[] = {
    {"split", ":s:r:yq", RunSplit},
    {"combine", ":yq", RunCombine},
    {"verify", ":q", RunVerify},
    {"repair", ":q", RunRepair},
};

// Not a letter, so it cannot collide with the value of an option that has a short form.
constexpr int HelpOption = 1;

// Expects argv[0] to be the command's name. Returns the exit code of the command, or ExitUsage
// without running it when the command line is wrong.
int RunCommand(const CommandSyntax& syntax, int argc, char* argv[])
{
    // One table for all commands; each long option returns its short letter, so both forms share a
    // case below. The row of zeros ends the table for getopt_long.
    static const option longOptions[] = {
        {"size", required_argument, nullptr, 's'},
        {"recovery", required_argument, nullptr, 'r'},
        {"yes", no_argument, nullptr, 'y'},
        {"quiet", no_argument, nullptr, 'q'},
        {"help", no_argument, nullptr, HelpOption},
        {nullptr, 0, nullptr, 0},
    };
    CommandOptions options;
    // Keeps getopt_long from printing its own complaints; UsageError words them here with the
    // program's prefix.
    opterr = 0;
    optind = 1;
    // The options of the command follow its name: argv[0] here is the command.
    for (;;) {
        const int option = getopt_long(argc, argv, syntax.shortOptions, longOptions, nullptr);
        if (option == -1) break;
        switch (option) {
        // A repeated option overwrites the earlier value: "-s 1M -s 2M" leaves 2M.
        case 's': options.size = optarg; break;
        case 'r': options.recovery = optarg; break;
        case 'y': options.yes = true; break;
        case 'q': options.quiet = true; break;
        // Returned before the check against shortOptions, so each command takes --help although
        // none lists it.
        case HelpOption: ShowHelp(); return ExitSuccess;
        // Only -s and -r take an argument, so a missing one that is not for -r is for -s.
        case ':': return UsageError(optopt == 'r' ? "option -r needs a number of pieces" : "option -s needs a size");
        default:
            // optopt holds the letter of an unknown short option, but 0 for an unknown long name;
            // that one is quoted from argv, where optind has already moved past it.
            if (optopt != 0) return UsageError(std::string("unknown option -") + static_cast<char>(optopt));
            return UsageError(std::string("unknown option ") + argv[optind - 1]);
        }
        // A long option that this command does not take ("split --yes" is fine, "verify --yes" is not).
        if (option != HelpOption &&
            std::string(syntax.shortOptions).find(static_cast<char>(option)) == std::string::npos)
            return UsageError(std::string("unknown option ") + argv[optind - 1]);
    }
    // An empty word names no file either.
    if (optind >= argc || argv[optind][0] == '\0') return UsageError(std::string(syntax.name) + ": no file named");
    if (optind + 1 < argc) return UsageError(std::string(syntax.name) + ": one file only, not " + argv[optind + 1]);
    options.file = argv[optind];

    // Has to come before the run, as the job learns of a stop only by polling StopSignal.
    CatchStopSignals();
    // Unwinding destroys a command's ProgressLine before a handler runs, and its destructor clears
    // the line, so the message starts on a clean one. Only an Exception chooses its own exit
    // status; the others fall through to ExitFailure. bad_alloc stands before std::exception, its
    // base, which would otherwise catch it.
    try {
        return syntax.run(options);
    } catch (const Exception& failure) {
        ShowMessage(failure.Message());
        return ExitStatusOf(failure);
    } catch (const std::bad_alloc&) {
        ShowMessage(OutOfMemory().Message());
    } catch (const std::exception& failure) {
        ShowMessage(failure.what());
    }
    return ExitFailure;
}

}  // namespace

// Returns the exit code so that a caller can report and leave in one statement, as RunSplit does
// for a bad size.
int UsageError(const std::string& message)
{
    ShowMessage(message);
    std::fputs(TryHelp, stderr);
    return ExitUsage;
}

// The comparison is exact, letter case included: "split" is a command, "Split" and "/Split" are
// not.
bool IsTerminalCommand(const std::string& word)
{
    if (word == "--help" || word == "--version") return true;
    for (const CommandSyntax& syntax : Syntaxes)
        if (word == syntax.name) return true;
    return false;
}

// Reads argv[1] unchecked, so the caller must make sure there is an argument.
int RunTerminalCommand(int argc, char* argv[])
{
    const std::string word = argv[1];
    if (word == "--help") {
        ShowHelp();
        return ExitSuccess;
    }
    if (word == "--version") {
        std::fputs("Tesselo " TESSELO_VERSION "\n", stdout);
        return ExitSuccess;
    }
    // Drops the program's name: for "tesselo split -y a", RunCommand gets 3 arguments beginning
    // with "split".
    for (const CommandSyntax& syntax : Syntaxes)
        if (word == syntax.name) return RunCommand(syntax, argc - 1, argv + 1);
    // Reached only with a word that IsTerminalCommand refuses.
    return UsageError("unknown command " + word);
}

int ShowUsageWithoutDisplay()
{
    ShowMessage("no display to open a window on");
    std::fputs(UsageLines, stderr);
    std::fputs(TryHelp, stderr);
    return ExitUsage;
}
