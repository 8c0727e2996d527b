/*
 * Turns the program's arguments into a Command or a refusal, and maps task actions to and from
 * their names. ParseCommandLine lets --help, then --version, win outright. Otherwise it matches
 * each argument against kOptions, stores at most one value per option, and checks which options
 * may go together. Only then does it build a command of one kind. Values and requests are checked
 * through the helpers of CommandValues.h, and every refusal is a translated sentence built with Tr
 * and Fill.
 */
#include "engine/CommandLine.h"

#include <array>
#include <string>

#include "engine/CommandValues.h"
#include "engine/Translate.h"

namespace vesperon {
namespace {

using namespace command;

// Indexes both kOptions and the parser's values array; kShutdown through kLock must stay adjacent
// and in action-number order, since the action loop turns an Opt into a TaskAction by offset.
enum Opt {
    kShutdown,
    kReboot,
    kLogoff,
    kSuspend,
    kHibernate,
    kLock,
    kForce,
    kNoPowerOff,
    kRespectInhibitors,
    kAt,
    kDay,
    kIn,
    kIdle,
    kAfterPid,
    kCancel,
    kStatus,
    kJson,
    kHelp,
    kVersion,
    kOptCount
};

struct OptionSpec {
    std::string_view name;
    bool takesValue;
};

// One entry per Opt in the same order, because a name lookup's index is cast straight back to Opt.
constexpr std::array<OptionSpec, kOptCount> kOptions = {{
    {"--shutdown", false}, {"--reboot", false},       {"--logoff", false},
    {"--suspend", false},  {"--hibernate", false},    {"--lock", false},
    {"--force", false},    {"--no-power-off", false}, {"--respect-inhibitors", false},
    {"--at", true},        {"--day", true},           {"--in", true},
    {"--idle", true},      {"--after-pid", true},     {"--cancel", false},
    {"--status", false},   {"--json", false},         {"--help", false},
    {"--version", false},
}};

// The actions by name, in the order of their numbers: the options are these names with "--".
constexpr std::array<std::pair<TaskAction, std::string_view>, 6> kActionNames = {{{kActionShutdown, "shutdown"},
                                                                                  {kActionReboot, "reboot"},
                                                                                  {kActionLogOff, "logoff"},
                                                                                  {kActionSuspend, "suspend"},
                                                                                  {kActionHibernate, "hibernate"},
                                                                                  {kActionLock, "lock"}}};

// Returns the first option in command-line order that is neither except nor alsoAllowed, or an
// empty string, which callers read as no conflict; passing the same Opt twice allows only that
// one.
std::string FirstOtherOption(const std::vector<Opt>& seen, Opt except, Opt alsoAllowed) {
    for (Opt o : seen) {
        if (o != except && o != alsoAllowed) return std::string(kOptions[o].name);
    }
    return {};
}

}  // namespace

std::optional<TaskAction> ActionFromName(std::string_view name) {
    for (const auto& [action, actionName] : kActionNames) {
        if (name == actionName) return action;
    }
    return std::nullopt;
}

std::string_view ActionName(TaskAction action) {
    for (const auto& [known, name] : kActionNames) {
        if (known == action) return name;
    }
    return {};
}

// With prefix "--", the first name starts the list, the middle ones are appended after commas, and
// the last step wraps the whole list: Fill("%1 or %2", {"--shutdown, ..., --hibernate",
// "--lock"}).
std::string ActionNameList(std::string_view prefix) {
    std::string list;
    for (std::size_t i = 0; i < kActionNames.size(); ++i) {
        const std::string name = std::string(prefix) + std::string(kActionNames[i].second);
        if (i == 0) {
            list = name;
        } else if (i + 1 < kActionNames.size()) {
            list += ", " + name;
        } else {
            // TRANSLATORS: the last of a list of option names: "--shutdown, --reboot or --lock".
            list = Fill(TrC("list", "%1 or %2"), {list, name});
        }
    }
    return list;
}

std::variant<Command, CommandRefusal> ParseCommandLine(const std::vector<std::string>& args, const LocaleInfo& locale) {
    Command command;
    // --help and --version answer whatever else is there, as GNU programs do.
    for (const std::string& arg : args) {
        if (arg == "--help") command.kind = CommandKind::Help;
    }
    for (const std::string& arg : args) {
        if (arg == "--version" && command.kind == CommandKind::None) command.kind = CommandKind::Version;
    }
    // No arguments yield kind None, for the caller to treat as a plain start.
    if (command.kind != CommandKind::None || args.empty()) return command;

    // Indexed by Opt; a flag stores an empty string, so has_value marks every option seen, and a
    // repeat is caught even for flags.
    std::array<std::optional<std::string>, kOptCount> values;
    std::vector<Opt> seen;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // "-x" is refused as an unknown option, while a bare word, "-" or "--" is refused as an
        // unexpected argument.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
                return Refuse(Fill(Tr("Unknown option %1 (vesperon --help lists the options)."), {Quote(arg)}));
            }
            return Refuse(
                Fill(Tr("Unexpected argument %1: Vesperon takes options only (see vesperon --help)."), {Quote(arg)}));
        }
        // For "--at=22:30", name is "--at" and the value is "22:30"; without '=', npos makes name
        // the whole argument.
        const std::size_t equals = arg.find('=');
        const std::string_view name = arg.substr(0, equals);
        std::size_t id = 0;
        while (id < kOptCount && kOptions[id].name != name) ++id;
        if (id == kOptCount)
            return Refuse(Fill(Tr("Unknown option %1 (vesperon --help lists the options)."), {Quote(name)}));
        const Opt opt = static_cast<Opt>(id);
        if (values[opt]) return Refuse(Fill(Tr("%1 is given twice."), {name}));
        std::string value;
        if (!kOptions[opt].takesValue) {
            if (equals != std::string_view::npos) return Refuse(Fill(Tr("%1 takes no value."), {name}));
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) {
            value = args[++i];
        } else {
            return Refuse(Fill(Tr("%1 needs a value."), {name}));
        }
        if (kOptions[opt].takesValue) {
            // Catches both "--in=" and an empty separate argument before CheckValue sees them.
            if (value.empty()) return Refuse(Fill(Tr("The value of %1 is empty."), {name}));
            if (auto refusal = CheckValue(name, value)) return *refusal;
        }
        values[opt] = std::move(value);
        seen.push_back(opt);
    }

    const auto has = [&](Opt o) { return values[o].has_value(); };
    if (has(kCancel) && seen.size() > 1) {
        return Refuse(Fill(Tr("--cancel takes no other option (not %1)."), {FirstOtherOption(seen, kCancel, kCancel)}));
    }
    if (has(kStatus)) {
        const std::string other = FirstOtherOption(seen, kStatus, kJson);
        if (!other.empty()) return Refuse(Fill(Tr("--status takes no other option than --json (not %1)."), {other}));
    }
    if (has(kJson) && !has(kStatus)) return Refuse(Tr("--json goes with --status only."));
    // The action options stand in the order of the action numbers, from --shutdown (1) on.
    static_assert(kLock - kShutdown + 1 == kActionLock);
    int actions = 0;
    Opt actionOpt = kShutdown;
    TaskAction action = kActionShutdown;
    // Counts the action options and keeps the last one found; with only --reboot, opt is kReboot,
    // so action is kActionShutdown + 1.
    for (int opt = kShutdown; opt <= kLock; ++opt) {
        if (!has(static_cast<Opt>(opt))) continue;
        ++actions;
        actionOpt = static_cast<Opt>(opt);
        action = kActionShutdown + (opt - kShutdown);
    }
    if (actions > 1) return Refuse(ChooseOneAction());
    // Each has() is a bool, so the sum counts the moment options given.
    if (has(kAt) + has(kIn) + has(kIdle) + has(kAfterPid) > 1) return Refuse(Tr(kChooseOneMoment));
    if (has(kDay) && !has(kAt)) return Refuse(Tr("--day goes with --at only."));
    if (has(kRespectInhibitors) && !has(kIdle)) return Refuse(Tr("--respect-inhibitors goes with --idle only."));
    // Without an action, the first of these in command-line order is named; --day and
    // --respect-inhibitors are covered too, since the checks above require --at or --idle for
    // them.
    if (actions == 0) {
        for (Opt o : seen) {
            if (o == kAt || o == kIn || o == kIdle || o == kAfterPid || o == kForce || o == kNoPowerOff) {
                // TRANSLATORS: %1 is an option, %2 lists the action options.
                return Refuse(Fill(Tr("%1 needs an action: %2."), {kOptions[o].name, ActionOptions()}));
            }
        }
    }
    // By now --cancel stands alone and --status has at most --json beside it, so neither reaches
    // the action and moment checks.
    if (has(kCancel)) {
        command.kind = CommandKind::Cancel;
        return command;
    }
    if (has(kStatus)) {
        command.kind = CommandKind::Status;
        command.json = has(kJson);
        return command;
    }

    // Every path to here has exactly one action option, so actionOpt is the one the user gave.
    const std::string_view actionOption = kOptions[actionOpt].name;
    if (!has(kAt) && !has(kIn) && !has(kIdle) && !has(kAfterPid)) {
        // TRANSLATORS: %1 is an action option, %2 lists the moment options.
        return Refuse(Fill(Tr("%1 needs a moment: %2."), {actionOption, Moments()}));
    }
    const bool force = has(kForce);
    const bool powerOff = !has(kNoPowerOff);
    if (auto refusal = CheckAction(action, force, powerOff)) return *refusal;

    // The moment check above leaves at most one of these, so the order after-pid, idle, then at or
    // in is the choice of kind.
    if (has(kAfterPid)) {
        const auto pid = ReadPid(*values[kAfterPid]);
        // ReadPid yields either the number or a refusal for a value that is not a PID.
        if (auto* refusal = std::get_if<CommandRefusal>(&pid)) return *refusal;
        if (auto refusal = CheckPid(std::get<std::int64_t>(pid))) return *refusal;
        command.kind = CommandKind::AfterProcess;
        command.afterProcess = {action, std::get<std::int64_t>(pid), force, powerOff};
        return command;
    }
    if (has(kIdle)) {
        command.kind = CommandKind::WhenIdle;
        // The idle time stays in the form the user wrote it; CheckIdleRequest reads and bounds it.
        command.idle = {action, *values[kIdle], has(kRespectInhibitors), force, powerOff};
        if (auto refusal = CheckIdleRequest(command.idle)) return *refusal;
        return command;
    }
    command.kind = CommandKind::Schedule;
    // Options not given become empty strings, the ScheduleRequest convention for "not set";
    // CheckRequest needs the locale to read the clock time.
    command.schedule = {action,  values[kAt].value_or(""), values[kDay].value_or(""), values[kIn].value_or(""), force,
                        powerOff};
    if (auto refusal = CheckRequest(command.schedule, locale)) return *refusal;
    return command;
}

}  // namespace vesperon
