#include "onec.hpp"

#include "orvex/solver/backends/nec2c_listing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numbers>
#include <random>
#include <set>
#include <sstream>

#include <csignal>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace orvex::onec;

const std::string ONEC = ORVEX_ONEC_EXECUTABLE;
const fs::path DATA = ORVEX_TEST_DATA_DIR;
const std::vector<std::string> EDITOR_COMMAND = {"-f", "original", "-l", "lf", "-o", "output.out",
                                                 "-e", "error.txt", "input.nec"};

std::string read_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const fs::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::vector<std::string> lines_of(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

struct ProgramRun {
    pid_t pid = -1;
    int exit_code = -1;  // 128 plus the signal number when a signal ended it
    std::string error_output;
    long peak_resident_kib = 0;
};

// Runs a program in a directory; nec2c_override, when given, is put in ORVEX_NEC2C_EXECUTABLE.
// With a time limit the program (and nec2c, which inherits the alarm) ends
// with SIGALRM once it has run that many seconds; with an address space
// limit it starts with that limit.
ProgramRun run_program(const std::string& program, const std::vector<std::string>& arguments, const fs::path& directory,
                       const std::optional<std::string>& nec2c_override = std::nullopt,
                       unsigned time_limit_seconds = 0, rlim_t address_space_limit = RLIM_INFINITY) {
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!std::string_view(*entry).starts_with("ORVEX_NEC2C_EXECUTABLE=")) environment.emplace_back(*entry);
    if (nec2c_override) environment.push_back("ORVEX_NEC2C_EXECUTABLE=" + *nec2c_override);
    std::vector<std::string> argv_texts{program};
    argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv, envp;
    for (auto& text : argv_texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    for (auto& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    const std::string directory_text = directory.string();

    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        ::dup2(pipe_fds[1], STDERR_FILENO);
        if (pipe_fds[1] != STDERR_FILENO) ::close(pipe_fds[1]);  // only standard error reaches the adapter
        const int null_fd = ::open("/dev/null", O_RDWR);
        ::dup2(null_fd, STDIN_FILENO);
        ::dup2(null_fd, STDOUT_FILENO);
        if (::chdir(directory_text.c_str()) != 0) ::_exit(126);
        if (time_limit_seconds != 0) ::alarm(time_limit_seconds);
        const rlimit address_space{address_space_limit, address_space_limit};
        if (address_space_limit != RLIM_INFINITY && ::setrlimit(RLIMIT_AS, &address_space) != 0) ::_exit(125);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    ::close(pipe_fds[1]);
    ProgramRun run;
    run.pid = child;
    std::array<char, 4096> buffer{};
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer.data(), buffer.size())) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        run.error_output.append(buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.peak_resident_kib = usage.ru_maxrss;
    return run;
}

class OnecRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "onec-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        run_dir_ = root_ / "run";
        fs::create_directory(run_dir_);
    }
    void TearDown() override { fs::remove_all(root_); }

    ProgramRun run_onec(const std::vector<std::string>& arguments,
                        const std::optional<std::string>& nec2c_override = std::nullopt) {
        return run_program(ONEC, arguments, run_dir_, nec2c_override);
    }
    // Names in the run directory other than the deck and the two files the editor reads.
    std::set<std::string> leftovers() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(run_dir_)) {
            const std::string name = entry.path().filename().string();
            if (name != "input.nec" && name != "output.out" && name != "error.txt") names.insert(name);
        }
        return names;
    }
    fs::path write_script(const std::string& name, std::string_view body) {
        const fs::path path = root_ / name;
        write_text(path, body);
        fs::permissions(path, fs::perms::owner_all);
        return path;
    }

    fs::path root_;
    fs::path run_dir_;
};

// The listing rules the editor's parser applies, enough to see that a listing passes them.
std::vector<double> scan_numeric_fields(std::string_view line) {
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    std::vector<double> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        const bool next_digit = i + 1 < line.size() && digit(line[i + 1]);
        const bool next_point = i + 1 < line.size() && line[i + 1] == '.';
        if (!(digit(c) || ((c == '+' || c == '-') && (next_digit || next_point)) || (c == '.' && next_digit))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        if (line[j] == '+' || line[j] == '-') ++j;
        while (j < line.size() && digit(line[j])) ++j;
        if (j < line.size() && line[j] == '.') {
            ++j;
            while (j < line.size() && digit(line[j])) ++j;
        }
        if (j < line.size() && std::strchr("EeDd", line[j]) != nullptr) {
            std::size_t k = j + 1;
            if (k < line.size() && (line[k] == '+' || line[k] == '-')) ++k;
            const std::size_t exponent_digits = k;
            while (k < line.size() && digit(line[k])) ++k;
            if (k == exponent_digits) {
                ++i;
                continue;
            }
            j = k;
        }
        std::string token(line.substr(i, j - i));
        for (char& t : token)
            if (t == 'D' || t == 'd') t = 'E';
        if (token.starts_with('+')) token.erase(0, 1);
        double value = 0.0;
        const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
        EXPECT_TRUE(error == std::errc{} && end == token.data() + token.size()) << "unreadable field in: " << line;
        fields.push_back(value);
        i = j;
    }
    return fields;
}

struct ParsedListing {
    std::vector<int> sections;  // in the order entered
    std::vector<std::vector<double>> input_rows, current_rows, pattern_rows;
    std::vector<std::string> bad_rows;
    std::map<std::string, std::pair<double, std::string>> power;
};

ParsedListing parse_listing(std::string_view listing) {
    static constexpr std::array<std::string_view, 4> headings = {
        "ANTENNA INPUT PARAMETERS", "CURRENTS AND LOCATION", "RADIATION PATTERNS", "POWER BUDGET"};
    ParsedListing parsed;
    int section = 0;
    for (const std::string& line : lines_of(listing)) {
        int heading = 0;
        for (std::size_t i = 0; i < headings.size() && heading == 0; ++i)
            if (line.find(headings[i]) != std::string::npos) heading = static_cast<int>(i) + 1;
        if (heading != 0) {
            parsed.sections.push_back(heading);
            section = heading;
            continue;
        }
        if (line.find("DATA CARD NO.") != std::string::npos || line.find("RUN TIME") != std::string::npos) {
            section = 0;
            continue;
        }
        if (section == 4) {
            const std::size_t equals = line.find('=');
            if (equals == std::string::npos) continue;
            std::string key = line.substr(0, equals);
            key.erase(0, key.find_first_not_of(' '));
            key.erase(key.find_last_not_of(' ') + 1);
            std::istringstream rest(line.substr(equals + 1));
            std::string value, unit, extra;
            rest >> value >> unit >> extra;
            const auto fields = scan_numeric_fields(value);
            if (fields.size() != 1 || !extra.empty() || parsed.power.contains(key)) parsed.bad_rows.push_back(line);
            else parsed.power[key] = {fields[0], unit};
            continue;
        }
        const auto fields = scan_numeric_fields(line);
        if (section == 1 && fields.size() >= 11) parsed.input_rows.push_back(fields);
        if (section == 2 && fields.size() == 10) parsed.current_rows.push_back(fields);
        if (section == 2 && !fields.empty() && fields.size() != 10) parsed.bad_rows.push_back(line);
        if (section == 3 && fields.size() >= 11) parsed.pattern_rows.push_back(fields);
    }
    return parsed;
}

struct DeckSegment { double row, tag, x, y, z, length; };

// One current row per deck segment, in deck order, matching the geometry in wavelengths.
void expect_currents_match(const ParsedListing& parsed, const std::vector<DeckSegment>& segments, double frequency_hz) {
    const double k = frequency_hz / 2.998e8;
    ASSERT_EQ(parsed.current_rows.size(), segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        const auto& f = parsed.current_rows[i];
        const DeckSegment& s = segments[i];
        EXPECT_EQ(f[0], s.row);
        EXPECT_EQ(f[1], s.tag);
        EXPECT_LE(std::fabs(s.x * k - f[2]), 5.1e-5) << i;
        EXPECT_LE(std::fabs(s.y * k - f[3]), 5.1e-5) << i;
        EXPECT_LE(std::fabs(s.z * k - f[4]), 5.1e-5) << i;
        EXPECT_LE(std::fabs(f[5] - s.length * k), 5.1e-6) << i;
        const double magnitude = std::hypot(f[6], f[7]);
        EXPECT_GT(magnitude, 0.0);
        EXPECT_LE(std::fabs(f[8] - magnitude), std::max(std::max(magnitude, f[8]) * 5e-4, 1e-12)) << i;
        const double d = std::fmod(std::fabs(f[9] - std::atan2(f[7], f[6]) * 180.0 / std::numbers::pi), 360.0);
        EXPECT_LE(std::min(d, 360.0 - d), 0.02) << i;
    }
}

// Returns the peak total gain.
double expect_pattern_grid(const ParsedListing& parsed, std::size_t rows, double top_theta) {
    EXPECT_EQ(parsed.pattern_rows.size(), rows);
    double peak = -1e300;
    for (const auto& row : parsed.pattern_rows) {
        EXPECT_EQ(row.size(), 11u);
        EXPECT_GE(row[0], 0.0);
        EXPECT_LE(row[0], top_theta);
        EXPECT_GE(row[1], 0.0);
        EXPECT_LT(row[1], 360.0);
        peak = std::max(peak, row[4]);
    }
    return peak;
}

void expect_power_budget(const ParsedListing& parsed) {
    ASSERT_EQ(parsed.power.size(), 5u);
    for (const char* key : {"INPUT POWER", "RADIATED POWER", "STRUCTURE LOSS", "NETWORK LOSS"})
        EXPECT_EQ(parsed.power.at(key).second, "WATTS") << key;
    EXPECT_EQ(parsed.power.at("EFFICIENCY").second, "PERCENT");
    const double input = parsed.power.at("INPUT POWER").first;
    const double radiated = parsed.power.at("RADIATED POWER").first;
    const double sum = radiated + parsed.power.at("STRUCTURE LOSS").first + parsed.power.at("NETWORK LOSS").first;
    EXPECT_GT(input, 0.0);
    EXPECT_GT(parsed.power.at("STRUCTURE LOSS").first, 0.0);  // the copper load cards reached nec2c
    EXPECT_LE(std::fabs(input - sum), std::max(std::max(input, sum) * 2e-4, 2e-12));
    EXPECT_LE(std::fabs(100.0 * radiated / input - parsed.power.at("EFFICIENCY").first), 0.02);
}

TEST_F(OnecRun, DipoleListingHoldsWhatTheEditorReads) {
    fs::copy_file(DATA / "dipole.nec", run_dir_ / "input.nec");
    const ProgramRun run = run_onec(EDITOR_COMMAND);
    ASSERT_EQ(run.exit_code, 0) << run.error_output;
    EXPECT_EQ(run.error_output, "");
    EXPECT_FALSE(fs::exists(run_dir_ / "error.txt"));
    EXPECT_EQ(leftovers(), std::set<std::string>{});

    std::string listing = read_text(run_dir_ / "output.out");
    EXPECT_EQ(listing.find('\r'), std::string::npos);
    orvex::solver::respell_nec2c_listing(listing);
    const ParsedListing parsed = parse_listing(listing);
    EXPECT_EQ(parsed.sections, (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(parsed.bad_rows, std::vector<std::string>{});

    // Feed on tag 3, deck row 3: a 10 m dipole at 14.2 MHz is a little short of resonance.
    ASSERT_EQ(parsed.input_rows.size(), 1u);
    const auto& feed = parsed.input_rows[0];
    EXPECT_EQ(feed[0], 3.0);
    EXPECT_EQ(feed[1], 3.0);
    EXPECT_GT(feed[6], 60.0);
    EXPECT_LT(feed[6], 75.0);
    EXPECT_GT(feed[7], -45.0);
    EXPECT_LT(feed[7], -30.0);

    expect_currents_match(parsed, {{1, 1, -3.125, 0, 10, 3.75}, {2, 2, 3.125, 0, 10, 3.75}, {3, 3, 0, 0, 10, 2.5}},
                          14.2e6);
    const double peak = expect_pattern_grid(parsed, 2664, 180.0);  // the full sphere
    EXPECT_GT(peak, 1.9);
    EXPECT_LT(peak, 2.3);
    expect_power_budget(parsed);
}

TEST_F(OnecRun, GammaOverRealGroundListingHoldsWhatTheEditorReads) {
    // Source branch (tag 4, two segments) with series capacitor and NT shunt, loads, Sommerfeld ground.
    fs::copy_file(DATA / "gamma-real-ground.nec", run_dir_ / "input.nec");
    const ProgramRun run = run_onec(EDITOR_COMMAND);
    ASSERT_EQ(run.exit_code, 0) << run.error_output;

    std::string listing = read_text(run_dir_ / "output.out");
    orvex::solver::respell_nec2c_listing(listing);
    const ParsedListing parsed = parse_listing(listing);
    EXPECT_EQ(parsed.sections, (std::vector<int>{1, 2, 4, 3}));
    EXPECT_EQ(parsed.bad_rows, std::vector<std::string>{});
    ASSERT_EQ(parsed.input_rows.size(), 1u);
    EXPECT_EQ(parsed.input_rows[0][0], 4.0);
    EXPECT_EQ(parsed.input_rows[0][1], 4.0);
    expect_currents_match(parsed,
                          {{1, 1, -3.125, 0, 10, 3.75},
                           {2, 2, 3.125, 0, 10, 3.75},
                           {3, 3, 0, 0, 10, 2.5},
                           {4, 4, -1.25, 0, 9.925, 0.05},
                           {5, 4, -1.25, 0, 9.975, 0.05}},
                          14.2e6);
    expect_pattern_grid(parsed, 1368, 90.0);  // over ground nec2c gives the upper hemisphere only
    expect_power_budget(parsed);
}

// The listing is nec2c's own; the editor's runner respells its markers only.
TEST_F(OnecRun, ListingIsNec2csOwnAndTheRespellingChangesOnlyItsMarkers) {
    const auto deck = prepare_nec2c_deck(read_text(DATA / "dipole.nec"));
    ASSERT_TRUE(deck) << deck.error();
    write_text(root_ / "direct.nec", deck->text);
    ASSERT_EQ(run_program("/usr/bin/nec2c", {"-idirect.nec", "-odirect.out"}, root_).exit_code, 0);
    fs::copy_file(DATA / "dipole.nec", run_dir_ / "input.nec");
    ASSERT_EQ(run_onec(EDITOR_COMMAND).exit_code, 0);

    const std::string listing = read_text(run_dir_ / "output.out");
    const auto direct = lines_of(read_text(root_ / "direct.out"));
    const auto own = lines_of(listing);
    ASSERT_EQ(own.size(), direct.size());
    for (std::size_t i = 0; i < direct.size(); ++i)
        if (direct[i].find("msec") == std::string::npos) {
            EXPECT_EQ(own[i], direct[i]);
        }

    std::string respelled_listing = listing;
    orvex::solver::respell_nec2c_listing(respelled_listing);
    const auto converted = lines_of(respelled_listing);
    ASSERT_EQ(converted.size(), own.size());
    struct Respelling { std::string_view nec2c, listing; };
    const Respelling respellings[] = {{"DATA CARD No:", "DATA CARD NO."}, {"Watts", "WATTS"}, {"Percent", "PERCENT"}};
    std::size_t respelled = 0;
    for (std::size_t i = 0; i < own.size(); ++i) {
        if (own[i] == converted[i]) continue;
        bool explained = false;
        for (const Respelling& r : respellings) {
            std::string expected = own[i];
            const std::size_t at = expected.find(r.nec2c);
            if (at == std::string::npos) continue;
            expected.replace(at, r.nec2c.size(), r.listing);
            explained = explained || expected == converted[i];
        }
        EXPECT_TRUE(explained) << own[i] << "\n" << converted[i];
        ++respelled;
    }
    EXPECT_EQ(respelled, 9u + 5u);  // nine card echoes, five power budget rows
    // A listing respelled once passes a second time unchanged.
    std::string again = respelled_listing;
    orvex::solver::respell_nec2c_listing(again);
    EXPECT_EQ(again, respelled_listing);
}

// What fails before nec2c takes over is one line in the error file and on
// standard error, and there is no listing.
TEST_F(OnecRun, FailuresBeforeNec2cLeaveOneLine) {
    std::string hopeless = "GW 1 1";
    for (int i = 0; i < 9; ++i) hopeless += " -1.23456789012345678e-100";
    const std::string missing = (root_ / "no-such-nec2c").string();
    // Should the deck reach it after all, the run ends at once instead of spinning.
    const std::string quiet = write_script("quiet-nec2c", "#!/bin/sh\nexit 0\n").string();
    struct Case { std::string_view name; std::string deck; std::optional<std::string> nec2c; std::string message; };
    const Case cases[] = {
        {"no deck", "", std::nullopt, "cannot read the input deck input.nec: No such file or directory"},
        {"card that cannot fit", "CE\n" + hopeless + "\nEN\n", std::nullopt,
         "input deck line 2: the card does not fit the 132 characters nec2c reads"},
        // nec2c would read it as infinity and never end.
        {"number out of range", "CE\nGW 1 5 0 0 0 0 0 1e+400 0.001\nGE 0\nFR 0 1 0 0 14.2 0\nEX 0 1 3 0 1 0\nXQ\nEN\n",
         quiet, "input deck line 2: cannot read the number 1e+400 on the GW card"},
        {"nec2c missing", read_text(DATA / "dipole.nec"), missing,
         "nec2c could not be started (" + missing + "): No such file or directory"},
    };
    for (const Case& c : cases) {
        fs::remove_all(run_dir_);
        fs::create_directory(run_dir_);
        if (!c.deck.empty()) write_text(run_dir_ / "input.nec", c.deck);
        write_text(run_dir_ / "output.out", "a listing of an earlier run");
        write_text(run_dir_ / "error.txt", "an error of an earlier run");
        const ProgramRun run = run_onec(EDITOR_COMMAND, c.nec2c);
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_FALSE(fs::exists(run_dir_ / "output.out")) << c.name;
        EXPECT_EQ(read_text(run_dir_ / "error.txt"), c.message + "\n") << c.name;
        EXPECT_EQ(run.error_output, "onec: " + c.message + "\n") << c.name;
        EXPECT_EQ(leftovers(), std::set<std::string>{}) << c.name;
    }
}

// nec2c skips whatever stands before a number and ends a line at CR: a
// number it reads as infinity, or one it cannot compute with, would hang it
// or have it run on nonsense. Each such deck stops before nec2c starts.
TEST_F(OnecRun, DecksNec2cCannotComputeNeverReachIt) {
    const fs::path stand_in = write_script("nec2c-stand-in", "#!/bin/sh\ntouch \"$0.ran\"\n");
    const auto deck = [](std::string_view wires, std::string_view frequency = "FR 0 1 0 0 14.2 0",
                         std::string_view excitation = "EX 0 1 3 0 1 0") {
        return "CM case\nCE\n" + std::string(wires) + "\nGE 0\n" + std::string(frequency) + "\n" +
               std::string(excitation) + "\nXQ\nEN\n";
    };
    const auto wire_ending = [](std::string_view z2) { return "GW 1 5 -5 0 10 5 0 " + std::string(z2) + " 0.001"; };
    const std::string wire = "GW 1 5 -5 0 10 5 0 10 0.001";
    const std::string infinite_wire = "input deck line 3: cannot read the number 1e400 on the GW card";
    const std::string no_frequency = "input deck line 5: the FR card gives no frequency (nec2c would take 0 MHz)";
    struct Case { std::string deck; std::string message; };
    const Case cases[] = {
        {deck(wire_ending("x1e400")), infinite_wire},
        {deck(wire_ending("E1e+400")), "input deck line 3: cannot read the number 1e+400 on the GW card"},
        {deck(wire_ending("\"1e400")), infinite_wire},
        {deck(wire_ending("#1e400")), infinite_wire},
        {deck(wire_ending("=1e400")), infinite_wire},
        {deck(wire_ending("_1e400")), infinite_wire},
        {deck(wire_ending("\xC2\xA0" "1e400")), infinite_wire},       // a no-break space
        {deck(wire_ending("\xE2\x88\x92" "1e400")), infinite_wire},   // a minus sign
        {deck("gw 1 5 -5 0 10 5 0 1e400 0.001"), infinite_wire},
        {deck(wire, "FR 0 1 0 0 x1e400 0"), "input deck line 5: cannot read the number 1e400 on the FR card"},
        {deck(wire, "FR 0 1 0 0 14.2 0", "EX 0 1 3 0 x1e400 0"),
         "input deck line 6: cannot read the number 1e400 on the EX card"},
        // The rest of a comment after CR is a card.
        {"CM a\nCE b\r" + wire_ending("1e400") + "\nGE 0\nFR 0 1 0 0 14.2 0\nEX 0 1 3 0 1 0\nXQ\nEN\n", infinite_wire},
        {"CM a\rCE\r" + wire_ending("1e400") + "\rGE 0\rFR 0 1 0 0 14.2 0\rEX 0 1 3 0 1 0\rXQ\rEN\r", infinite_wire},
        // Readable, but past what the model and nec2c compute.
        {deck("GW 1 5 -1e308 0 10 1e308 0 10 0.001"),
         "input deck line 3: the length -1e308 on the GW card is beyond the 1000000 m the model supports"},
        {deck(wire_ending("1000000.1")),
         "input deck line 3: the length 1000000.1 on the GW card is beyond the 1000000 m the model supports"},
        {deck(wire + "\nGS 0 0 1e300"),
         "input deck line 4: the scale 1e300 on the GS card takes the structure beyond the 1000000 m the model "
         "supports"},
        {deck("GW 1 1000000 -5 0 10 5 0 10 0.001"),
         "input deck line 3: the GW card takes the structure past the 46340 segments nec2c can solve"},
        {deck("GW 1 30000 -5 0 10 5 0 10 0.001\nGW 2 20000 -5 0 20 5 0 20 0.001"),
         "input deck line 4: the GW card takes the structure past the 46340 segments nec2c can solve"},
        // nec2c skips nan and inf as it skips words: it would run at 0 MHz.
        {deck(wire, "FR 0 1 0 0 nan"), no_frequency},
        {deck(wire, "FR 0 1 0 0 inf"), no_frequency},
        {deck(wire, "FR 0 1 0 0 -inf"), "input deck line 5: cannot read the number -inf on the FR card"},
        {deck(wire, "FR 0 1 0 0 0"), "input deck line 5: the frequency 0 MHz on the FR card is not above 0 MHz"},
        {deck(wire, "FR 0 3 0 0 14.2 -10"),
         "input deck line 5: the sweep on the FR card reaches -5.8 MHz, not above 0 MHz"},
        {deck(wire, "FR 1 3 0 0 14.2 1e300"),
         "input deck line 5: the sweep on the FR card goes past the largest frequency nec2c can compute"},
    };
    for (const Case& c : cases) {
        fs::remove_all(run_dir_);
        fs::create_directory(run_dir_);
        write_text(run_dir_ / "input.nec", c.deck);
        const ProgramRun run = run_program(ONEC, EDITOR_COMMAND, run_dir_, stand_in.string(), 60);
        EXPECT_EQ(run.exit_code, 1) << c.message;
        EXPECT_EQ(read_text(run_dir_ / "error.txt"), c.message + "\n");
        EXPECT_EQ(run.error_output, "onec: " + c.message + "\n");
        EXPECT_FALSE(fs::exists(root_ / "nec2c-stand-in.ran")) << c.message;
        EXPECT_EQ(leftovers(), std::set<std::string>{}) << c.message;
        fs::remove(root_ / "nec2c-stand-in.ran");
    }
}

// Once nec2c runs, its exit status, its messages and its listing are the
// run's, as nec2c left them: the editor's runner explains a failure.
TEST_F(OnecRun, Nec2csEndIsTheRunsEnd) {
    struct Case {
        std::string_view name;
        std::string_view script;
        int exit_code;
        std::string_view error_output;
        std::string_view listing_detail;
    };
    const Case cases[] = {
        {"diagnostic on standard error", "#!/bin/sh\nprintf 'cannot read the deck\\n' >&2\nexit 3\n", 3,
         "cannot read the deck\n", ""},
        {"message at the end of the listing",
         "#!/bin/sh\nprintf 'WIRE\\n 1 2 3\\n  GEOMETRY DATA CARD ERROR:\\n  BAD CARD.\\n\\n' > \"${2#-o}\"\n"
         "exit 255\n",
         255, "", "GEOMETRY DATA CARD ERROR: BAD CARD."},
        {"killed", "#!/bin/sh\nkill -9 $$\n", 128 + SIGKILL, "", ""},
        {"runaway listing", "#!/bin/sh\nexec head -c 70000000 /dev/zero > \"${2#-o}\"\n", 128 + SIGXFSZ, "", ""},
    };
    for (const Case& c : cases) {
        fs::remove_all(run_dir_);
        fs::create_directory(run_dir_);
        fs::copy_file(DATA / "dipole.nec", run_dir_ / "input.nec");
        const fs::path fake = write_script("fake-nec2c", c.script);
        const ProgramRun run = run_onec(EDITOR_COMMAND, fake.string());
        EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
        EXPECT_EQ(run.error_output, c.error_output) << c.name;
        EXPECT_FALSE(fs::exists(run_dir_ / "error.txt")) << c.name;
        if (!c.listing_detail.empty()) {
            EXPECT_EQ(orvex::solver::nec2c_listing_failure_detail(read_text(run_dir_ / "output.out")),
                      c.listing_detail)
                << c.name;
        }
    }
    // The capped listing stops at the adapter's limit.
    EXPECT_EQ(fs::file_size(run_dir_ / "output.out"), FILE_LIMIT);
    EXPECT_EQ(leftovers(), std::set<std::string>{});

    // The real nec2c refusing a card: its complaint is in its listing.
    fs::remove_all(run_dir_);
    fs::create_directory(run_dir_);
    fs::copy_file(DATA / "missing-tag.nec", run_dir_ / "input.nec");
    const ProgramRun refused = run_onec(EDITOR_COMMAND);
    EXPECT_EQ(refused.exit_code, 255);
    EXPECT_EQ(orvex::solver::nec2c_listing_failure_detail(read_text(run_dir_ / "output.out")),
              "NO SEGMENT HAS AN ITAG OF 7");
}

// nec2c's address space is what the deck's structure needs: a deck it can
// compute computes; one whose segment ends it joins wrongly, which sends its
// search for junctions round a loop that grows a buffer without end, is
// stopped at its first allocation past that. The test's own limit (which
// the adapter keeps) and alarm hold the run should that fail.
TEST_F(OnecRun, Nec2cIsStoppedAtWhatTheStructureNeeds) {
    constexpr rlim_t TEST_LIMIT = 512ull * 1024 * 1024;
    fs::copy_file(DATA / "wrong-junction.nec", run_dir_ / "input.nec");
    const ProgramRun runaway = run_program(ONEC, EDITOR_COMMAND, run_dir_, std::nullopt, 60, TEST_LIMIT);
    EXPECT_EQ(runaway.exit_code, 252);  // nec2c's exit(-4)
    EXPECT_EQ(runaway.error_output, "nec2c: A memory allocation request has failed - aborting\n");
    EXPECT_FALSE(fs::exists(run_dir_ / "error.txt"));
    // 8 segments need 64 MiB and a little: far short of the test's limit.
    EXPECT_LT(runaway.peak_resident_kib, 128 * 1024);

    // A sweep of several frequencies with a pattern at each.
    std::string sweep = "CE\nGW 1 400 -100 0 10 100 0 10 0.001\nGE 0\nGN -1\nLD 5 1 0 0 5.8e7\n"
                        "FR 0 3 0 0 14 0.2\nEX 0 1 200 0 1 0\nRP 0 37 72 1000 0 0 5 5 0 0\nEN\n";
    for (const std::string& deck : {read_text(DATA / "dipole.nec"), read_text(DATA / "gamma-real-ground.nec"), sweep}) {
        fs::remove_all(run_dir_);
        fs::create_directory(run_dir_);
        write_text(run_dir_ / "input.nec", deck);
        const ProgramRun run = run_program(ONEC, EDITOR_COMMAND, run_dir_, std::nullopt, 60, TEST_LIMIT);
        EXPECT_EQ(run.exit_code, 0) << deck;
        EXPECT_EQ(run.error_output, "") << deck;
        EXPECT_NE(read_text(run_dir_ / "output.out").find("TOTAL RUN TIME"), std::string::npos) << deck;
    }
}

// The adapter lowers nec2c's address space limit to what the deck needs,
// never raises it.
TEST_F(OnecRun, Nec2csAddressSpaceIsTheDecksOrLess) {
    fs::copy_file(DATA / "dipole.nec", run_dir_ / "input.nec");
    const fs::path fake =
        write_script("limit-recorder", "#!/bin/sh\ngrep 'Max address space' /proc/$$/limits > \"${2#-o}\"\n");
    // 3 segments: 16 (3^2 + 1^2) + 1024 x 3 + 64 MiB.
    constexpr rlim_t DIPOLE = 67'112'096;
    struct Case { rlim_t inherited; rlim_t limit; };
    const Case cases[] = {{RLIM_INFINITY, DIPOLE}, {1ull << 30, DIPOLE}, {60ull << 20, 60ull << 20}};
    for (const Case& c : cases) {
        const ProgramRun run = run_program(ONEC, EDITOR_COMMAND, run_dir_, fake.string(), 60, c.inherited);
        ASSERT_EQ(run.exit_code, 0) << run.error_output;
        std::istringstream words(read_text(run_dir_ / "output.out"));
        std::string max, address, space, soft;
        words >> max >> address >> space >> soft;
        EXPECT_EQ(soft, std::to_string(c.limit)) << c.inherited;
    }
}

TEST_F(OnecRun, Nec2cGetsPlainArgumentsTheCLocaleAndNothingElse) {
    // A shell would split or expand these names; nec2c must see them as they are.
    run_dir_ = root_ / "it's a $(dir); `x` *";
    fs::create_directory(run_dir_);
    fs::copy_file(DATA / "dipole.nec", run_dir_ / "input.nec");
    // Arguments, locale, standard input, its file size limit and where its
    // descriptors lead, then the deck it was given as its listing.
    const fs::path fake = write_script("argument-recorder",
                                       "#!/bin/sh\nprintf '%s|' \"$#\" \"$1\" \"$2\" \"$LC_ALL\" "
                                       "\"$(readlink /proc/$$/fd/0)\" > args.txt\n"
                                       "grep 'Max file size' /proc/$$/limits > limits.txt\n"
                                       "for fd in /proc/$$/fd/*; do readlink \"$fd\"; done > descriptors.txt\n"
                                       "cp \"${1#-i}\" \"${2#-o}\"\n");
    setenv("LC_ALL", "uk_UA.UTF-8", 1);
    const int stray = ::open(run_dir_.c_str(), O_RDONLY);  // left open by the caller, not close-on-exec
    const ProgramRun faked = run_program(ONEC, EDITOR_COMMAND, run_dir_, fake.string());
    ::close(stray);
    unsetenv("LC_ALL");
    ASSERT_EQ(faked.exit_code, 0) << faked.error_output;
    // The rewritten deck comes from memory.
    const std::string arguments = read_text(run_dir_ / "args.txt");
    EXPECT_TRUE(arguments.starts_with("2|-i/dev/fd/")) << arguments;
    EXPECT_TRUE(arguments.ends_with("|-ooutput.out|C|/dev/null|")) << arguments;
    EXPECT_NE(read_text(run_dir_ / "limits.txt").find(" 67108864 "), std::string::npos);
    const auto descriptors = lines_of(read_text(run_dir_ / "descriptors.txt"));
    EXPECT_NE(std::find(descriptors.begin(), descriptors.end(), "/memfd:nec2c-deck (deleted)"), descriptors.end());
    EXPECT_EQ(std::find(descriptors.begin(), descriptors.end(), run_dir_.string()), descriptors.end());
    EXPECT_EQ(read_text(run_dir_ / "output.out"), prepare_nec2c_deck(read_text(DATA / "dipole.nec")).value().text);
    for (const char* name : {"limits.txt", "descriptors.txt"}) fs::remove(run_dir_ / name);
    EXPECT_EQ(leftovers(), std::set<std::string>{"args.txt"});
    fs::remove(run_dir_ / "args.txt");
    fs::remove(run_dir_ / "output.out");

    // A deck that needs no rewriting is read where it is.
    const auto prepared = prepare_nec2c_deck(read_text(run_dir_ / "input.nec"));
    ASSERT_TRUE(prepared.has_value());
    write_text(run_dir_ / "input.nec", prepared->text);
    const ProgramRun direct = run_program(ONEC, EDITOR_COMMAND, run_dir_, fake.string());
    ASSERT_EQ(direct.exit_code, 0) << direct.error_output;
    EXPECT_TRUE(read_text(run_dir_ / "args.txt").starts_with("2|-iinput.nec|-ooutput.out|"));
    EXPECT_EQ(read_text(run_dir_ / "output.out"), prepared->text);
    for (const char* name : {"args.txt", "limits.txt", "descriptors.txt", "output.out"}) fs::remove(run_dir_ / name);

    const ProgramRun run = run_onec(EDITOR_COMMAND);
    EXPECT_EQ(run.exit_code, 0) << run.error_output;
    EXPECT_TRUE(fs::exists(run_dir_ / "output.out"));
    EXPECT_EQ(leftovers(), std::set<std::string>{});
}

// One process per calculation: the adapter's process is nec2c's, so the
// editor's watch over it, its parent-death signal and its process group
// hold for nec2c as they are.
TEST_F(OnecRun, TheAdapterBecomesNec2c) {
    fs::copy_file(DATA / "dipole.nec", run_dir_ / "input.nec");
    const fs::path fake = write_script("pid-recorder", "#!/bin/sh\necho $$ > nec2c.pid\n");
    const ProgramRun run = run_onec(EDITOR_COMMAND, fake.string());
    ASSERT_EQ(run.exit_code, 0) << run.error_output;
    EXPECT_EQ(read_text(run_dir_ / "nec2c.pid"), std::to_string(run.pid) + "\n");
}

TEST_F(OnecRun, OtherCommandLinesAreUsageErrors) {
    fs::copy_file(DATA / "dipole.nec", run_dir_ / "input.nec");
    const std::vector<std::vector<std::string>> command_lines = {
        {},
        {"input.nec"},
        {"-f", "original", "-l", "lf", "-o", "output.out", "-e", "error.txt"},
        {"-f", "original", "-l", "lf", "-o", "output.out", "-e", "error.txt", "input.nec", "extra"},
        {"-f", "fixed", "-l", "lf", "-o", "output.out", "-e", "error.txt", "input.nec"},
        {"-f", "original", "-l", "crlf", "-o", "output.out", "-e", "error.txt", "input.nec"},
        {"-l", "lf", "-f", "original", "-o", "output.out", "-e", "error.txt", "input.nec"},
        {"-f", "original", "-l", "lf", "-e", "error.txt", "-o", "output.out", "input.nec"},
        {"-f", "original", "-l", "lf", "-o", "", "-e", "error.txt", "input.nec"},
        {"-f", "original", "-l", "lf", "-o", "output.out", "-e", "output.out", "input.nec"},
        {"-f", "original", "-l", "lf", "-o", "input.nec", "-e", "error.txt", "input.nec"},
        // Plain names in the working directory only.
        {"-f", "original", "-l", "lf", "-o", "sub/output.out", "-e", "error.txt", "input.nec"},
        {"-f", "original", "-l", "lf", "-o", "output.out", "-e", "/tmp/error.txt", "input.nec"},
        {"-f", "original", "-l", "lf", "-o", "output.out", "-e", "error.txt", "./input.nec"},
        {"-f", "original", "-l", "lf", "-o", ".", "-e", "error.txt", "input.nec"},
        {"-f", "original", "-l", "lf", "-o", "..", "-e", "error.txt", "input.nec"},
    };
    for (const auto& arguments : command_lines) {
        const ProgramRun run = run_onec(arguments);
        EXPECT_EQ(run.exit_code, 2) << arguments.size();
        EXPECT_EQ(run.error_output, "onec: usage: onec -f original -l lf -o OUTPUT -e ERRORS INPUT\n");
        EXPECT_FALSE(fs::exists(run_dir_ / "output.out"));
        EXPECT_FALSE(fs::exists(run_dir_ / "error.txt"));
        EXPECT_EQ(read_text(run_dir_ / "input.nec"), read_text(DATA / "dipole.nec"));
    }
}

// The adapter's conversions: what the standard ones give over the whole
// range of doubles, whole texts only, nothing out of range.
std::string standard_text(double value, std::optional<int> digits = std::nullopt) {
    std::array<char, 64> buffer{};
    const auto result = digits ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                               std::chars_format::general, *digits)
                               : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

std::optional<double> standard_value(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

TEST(Reals, WrittenAsTheStandardWritesThem) {
    std::mt19937_64 random(20260214);
    std::vector<double> values = {0.0, -0.0, 1.0, 0.1, 0.3, 0.1 + 0.2, 1e-5, 1e-4, 0.001, 123456789.0, 1e15, 1e16,
                                  1e17, 1e21, 1e22, 1e23, 5e-324, 2.2250738585072014e-308, 2.2250738585072009e-308,
                                  1.7976931348623157e308, 9007199254740993.0, 0.5, 2.5, 9.5, 99.5, 0.125, 1e100};
    for (int i = 0; i < 3000; ++i) {
        double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        values.push_back(value);
        // Numbers of the size antennas have, with few or many digits.
        values.push_back(static_cast<double>(static_cast<std::int64_t>(random() % 2000001) - 1000000) / 1000.0);
        values.push_back(std::ldexp(static_cast<double>(random() >> 11), -static_cast<int>(random() % 80)));
    }
    for (const double value : values) {
        ASSERT_EQ(format_shortest(value), standard_text(value)) << standard_text(value, 17);
        for (int digits = MOST_ROUNDED_DIGITS; digits <= 17; ++digits)
            ASSERT_EQ(format_general(value, digits), standard_text(value, digits)) << standard_text(value, 17);
        // As the editor writes them: 17 significant digits.
        const std::string written = standard_text(value, 17);
        ASSERT_EQ(parse_real(written), std::optional<double>(value)) << written;
    }
    for (const int digits : {1, 2, 3, 5, 7})
        for (const double value : {0.5, 1.5, 2.5, 0.25, 9.95, 99.99, 0.0001234, 123456.0, 1e-300})
            EXPECT_EQ(format_general(value, digits), standard_text(value, digits)) << value << " " << digits;
}

TEST(Reals, ReadAsTheStandardReadsThem) {
    std::mt19937_64 random(1802);
    std::vector<std::string> texts = {
        "9007199254740993", "9007199254740995", "9007199254740993.000000000000000000000000000001",
        "4.9406564584124654e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
        "1.7976931348623157e308", "1.7976931348623158e308", "1.7976931348623159e308", "1e-400", "1e400",
        "0.000", ".5", "5.", "-0.0e+00", "00012.50e-1", "1e", "1.2.3", "-", ".", "1e+", "12x", "1E5",
        "2.2250738585072011e-308", "2.2250738585072012e-308", "1" + std::string(900, '0') + "e-900",
        "0." + std::string(400, '0') + "1e400", "1.00000000000000000e+01", "-5.27500000000000036e+00"};
    // A halfway point between two doubles, then a little above it far beyond the kept digits.
    texts.push_back("9007199254740993." + std::string(850, '0') + "1");
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        if (random() % 2 != 0) text += '-';
        const int digits = 1 + static_cast<int>(random() % 25);
        const int point = static_cast<int>(random() % (digits + 1));
        for (int d = 0; d < digits; ++d) {
            if (d == point) text += '.';
            text += static_cast<char>('0' + random() % 10);
        }
        text += 'e' + std::to_string(static_cast<int>(random() % 660) - 340);
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        const std::optional<double> ours = parse_real(text);
        const std::optional<double> standard = standard_value(text);
        ASSERT_EQ(ours.has_value(), standard.has_value()) << text;
        if (ours) {
            ASSERT_EQ(std::bit_cast<std::uint64_t>(*ours), std::bit_cast<std::uint64_t>(*standard)) << text;
        }
    }
}

TEST(FitCard, LongCardsGetTheirNumbersShortened) {
    const std::string dipole_wire =
        "GW 1 1 -5.00000000000000000e+00 0.00000000000000000e+00 1.00000000000000000e+01 -1.25000000000000000e+00 "
        "0.00000000000000000e+00 1.00000000000000000e+01 1.00000000000000002e-03";
    // 0.1 + 0.2 needs 17 digits to read back exactly: seven of them do not fit.
    const std::string inexact = "3.00000000000000044e-01";
    std::string inexact_wire = "GW 2147483647 1";
    for (int i = 0; i < 7; ++i) inexact_wire += " " + inexact;
    std::string hopeless = "GW 2147483647 1";
    for (int i = 0; i < 9; ++i) hopeless += " -1.23456789012345678e-100";
    const std::string short_card = "EX 0 3 1 0 1.00000000000000000e+00 0.00000000000000000e+00";

    struct Case { std::string card; std::string fitted; };
    const Case cases[] = {
        {short_card, short_card},
        {std::string(132, 'X'), std::string(132, 'X')},
        {dipole_wire, "GW 1 1 -5 0 10 -1.25 0 10 0.001"},
        {"GW\t1,1  +1.5e+00 " + std::string(120, ' ') + "2.5", "GW 1 1 1.5 2.5"},
        {inexact_wire, "GW 2147483647 1 0.3 0.3 0.3 0.3 0.3 0.3 0.3"},
        {"CM " + std::string(128, 'a') + "\xC3\xA9z", "CM " + std::string(128, 'a')},
        {"CM " + std::string(127, 'a') + "\xC3\xA9z", "CM " + std::string(127, 'a') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        const auto fitted = fit_card(c.card);
        ASSERT_TRUE(fitted) << c.card;
        EXPECT_EQ(*fitted, c.fitted);
    }
    const auto refused = fit_card(hopeless);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "the card does not fit the 132 characters nec2c reads");
}

TEST(FitCard, RoundsOnlyAsFarAsNeeded) {
    // 146 bytes exact, 139 with 16 digits, exactly 132 with 15.
    std::string card = "GW 1 1";
    for (int i = 0; i < 7; ++i) card += " -1.2345678901234567";
    const auto fitted = fit_card(card);
    ASSERT_TRUE(fitted);
    EXPECT_EQ(*fitted, "GW 1 1 -1.23456789012346 -1.23456789012346 -1.23456789012346 -1.23456789012346 "
                       "-1.23456789012346 -1.23456789012346 -1.23456789012346");
}

// A wire end two cards share must read the same on both.
TEST(PrepareDeck, OnePrecisionForTheWholeDeck) {
    std::string long_card = "GW 1 1";
    for (int i = 0; i < 7; ++i) long_card += " -1.2345678901234567";
    const std::string neighbour = "GW 2 1 -1.2345678901234567 0 0 1 0 0 0.001";
    const auto prepared = prepare_nec2c_deck("CE\n" + long_card + "\n" + neighbour + "\nEN\n");
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->text, "CE\nGW 1 1 -1.23456789012346 -1.23456789012346 -1.23456789012346 -1.23456789012346 "
                         "-1.23456789012346 -1.23456789012346 -1.23456789012346\n"
                         "GW 2 1 -1.23456789012346 0 0 1 0 0 0.001\nEN\n");
    // A deck whose cards all fit is left as it is.
    EXPECT_EQ(prepare_nec2c_deck(neighbour + "\n").value().text, neighbour + "\n");
}

// A field nec2c would take for a number must be one the adapter reads whole:
// nec2c reads what it can of the rest, and 1e+400 as infinity.
TEST(PrepareDeck, RefusesNumbersItCannotRead) {
    struct Case { std::string card; std::string refusal; };
    const Case cases[] = {
        {"GW 1 5 0 0 0 0 0 1e+400 0.001", "cannot read the number 1e+400 on the GW card"},
        {"GW 1 5 0 0 0 0 0 -1E400 0.001", "cannot read the number -1E400 on the GW card"},
        {"GW 1 5 0 0 0 0 0 " + std::string(400, '9') + " 0.001",
         "cannot read the number " + std::string(40, '9') + "... on the GW card"},
        {"FR 0 1 0 0 14.2.1 0", "cannot read the number 14.2.1 on the FR card"},
        {"EX 0 1 3 0 +-1 0", "cannot read the number +-1 on the EX card"},
        {"LD 5 1 0 0 5.8e7x", "cannot read the number 5.8e7x on the LD card"},
        {"GN 2 0 0 0 13 0x10", "cannot read the number 0x10 on the GN card"},
        {"EX 0 1 3 0 1 -", "cannot read the number - on the EX card"},
    };
    for (const Case& c : cases) {
        for (const std::string& deck : {"CE\n" + c.card + "\nEN\n", "CE\r\n" + c.card + "\r\nEN\r\n"}) {
            const auto refused = prepare_nec2c_deck(deck);
            ASSERT_FALSE(refused) << c.card;
            EXPECT_EQ(refused.error(), "input deck line 2: " + c.refusal);
        }
    }
    // Numbers as NEC-2 decks write them pass; comments and words are not numbers.
    const std::string readable = "CM 1e+400 is a comment\nCE\nGW 1 5 +1.5 -.5 5. 0 0 1E+01 0.001\n"
                                 "GE 0\nFR 0 1 0 0 14.2 0\nEX 0 1 3 0 1 0 word\nEN\n";
    EXPECT_EQ(prepare_nec2c_deck(readable).value().text, readable);
}

TEST(PrepareDeck, EndsLinesWithLfAndNamesTheRefusedLine) {
    const auto prepared = prepare_nec2c_deck("CM a\r\nCE\r\nEN");
    ASSERT_TRUE(prepared);
    EXPECT_EQ(prepared->text, "CM a\nCE\nEN\n");

    std::string deck = "CM a\nCE\nGW 1 1";
    for (int i = 0; i < 9; ++i) deck += " -1.23456789012345678e-100";
    deck += "\nEN\n";
    const auto refused = prepare_nec2c_deck(deck);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "input deck line 3: the card does not fit the 132 characters nec2c reads");
}

// A directory of its own, removed with whatever is left in it.
struct ScratchDirectory {
    ScratchDirectory() {
        std::string pattern = (fs::temp_directory_path() / "onec-scratch-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    ~ScratchDirectory() {
        if (!path.empty()) fs::remove_all(path);
    }
    fs::path path;
};

// nec2c's own echo of what it read: each program card as a row of its name,
// 4 integers and 6 reals; each GW card as a row of the structure table.
struct Nec2cReading {
    std::vector<std::vector<std::string>> program_rows;
    std::vector<std::vector<std::string>> wire_rows;  // 7 reals, segments, first, last, tag
};

Nec2cReading read_by_nec2c(const fs::path& directory, std::string_view deck) {
    write_text(directory / "read.nec", deck);
    run_program("/usr/bin/nec2c", {"-iread.nec", "-oread.out"}, directory, std::nullopt, 60);
    Nec2cReading reading;
    bool structure = false;
    for (const std::string& line : lines_of(read_text(directory / "read.out"))) {
        std::istringstream words(line);
        std::vector<std::string> row;
        for (std::string word; words >> word;) row.push_back(word);
        if (line.find("STRUCTURE SPECIFICATION") != std::string::npos) structure = true;
        if (line.find("SEGMENTATION DATA") != std::string::npos) structure = false;
        const bool numbered = !row.empty() && row[0].find_first_not_of("0123456789") == std::string::npos;
        if (line.starts_with("  DATA CARD No:") && row.size() == 15)
            reading.program_rows.emplace_back(row.begin() + 4, row.end());
        else if (structure && numbered && row.size() == 12)
            reading.wire_rows.emplace_back(row.begin() + 1, row.end());
    }
    return reading;
}

double echoed(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc{} && end == text.data() + text.size()) << text;
    return value;
}

double field_or_zero(const DeckCard& card, std::size_t index) {
    return index < card.fields.size() ? card.fields[index].value.value() : 0.0;
}

// What the adapter reads of each card is what nec2c reads, as nec2c itself
// reports it: skipped characters, line ends, lines it skips, missing and
// surplus fields.
TEST(ReadDeck, ReadsEveryFieldAsNec2cDoes) {
    const ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path.empty());
    const fs::path& directory = scratch.path;
    const std::string decks[] = {
        "CE\nGW 1 1 0 0 0 0 0 1 0.001\nGE 0\n"
        "PT 1 2 3 4 5.5 6 7 8 9 10 11 12\n"
        "PT\t-1,,2 x3 =4 .5 _6e1 \"7 #8\n"
        "PT .5 -1\n"
        "pt 1 word 2 nan 3 4 inf 5\n"
        "PT 0 0 0 0 \xC2\xA0" "7 \xE2\x88\x92" "8\n" +
            std::string("PT 1 2 3 4 5\0 6\n", 16) +
            "PT1 2\n"
            "PT 1 2 3 4 +5 -.5e1 5.\n"
            "PT 1 2\rPT 3 4\n"
            " PT 9 9\n#PT 8 8\n\n"
            "PT 5 6\r\neN\n",
        "CM a\rCM b\nCE\r\n"
        "GW x7,,1\t-1 0 .5 1 0 x.5 =0.001 99\n"
        "gw 8 1 -1 0 1.5 1 0 1.5 0.002\n"
        "GW 9 1 -1 0 2 1 0 2 0.001\rGW 10 1 -1 0 3 1 0 3\t0.001\n"
        " GW 11 1 -1 0 4 1 0 4 0.001\n"
        "GW 12 1 -1 0 5 1 0 5 0.001\nGE 0\nEN\n",
    };
    for (const std::string& deck : decks) {
        const Nec2cReading nec2c = read_by_nec2c(directory, deck);
        std::size_t programs = 0;
        std::size_t wires = 0;
        for (const DeckCard& card : read_deck(deck)) {
            if (card.kind == CardKind::program) {
                ASSERT_LT(programs, nec2c.program_rows.size()) << card.text;
                const auto& row = nec2c.program_rows[programs++];
                EXPECT_EQ(card.name, row[0]) << card.text;
                for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(field_or_zero(card, i), echoed(row[1 + i])) << card.text;
                for (std::size_t i = 4; i < 10; ++i) {
                    const double value = field_or_zero(card, i);
                    EXPECT_LE(std::fabs(echoed(row[1 + i]) - value), 5e-6 * std::fabs(value)) << card.text;
                }
            } else if (card.kind == CardKind::geometry && card.name == "GW") {
                ASSERT_LT(wires, nec2c.wire_rows.size()) << card.text;
                const auto& row = nec2c.wire_rows[wires++];
                for (std::size_t i = 0; i < 7; ++i)
                    EXPECT_LE(std::fabs(echoed(row[i]) - field_or_zero(card, 2 + i)), 5e-6) << card.text;
                EXPECT_EQ(echoed(row[7]), field_or_zero(card, 1)) << card.text;
                EXPECT_EQ(echoed(row[10]), field_or_zero(card, 0)) << card.text;
            }
        }
        EXPECT_EQ(programs, nec2c.program_rows.size()) << deck;
        EXPECT_EQ(wires, nec2c.wire_rows.size()) << deck;
    }
}

// Lines nec2c ends at CR get LF; lines it skips or never reads stay as they
// are, and so does what a rewritten card holds that nec2c does not read.
TEST(PrepareDeck, GivesNec2cTheCardsItWouldRead) {
    const std::string with_crs =
        "CM a\rCE b\rGW 1 5 -5 0 10 5 0 10 0.001\rGE 0\rFR 0 1 0 0 14.2 0\rEX 0 1 3 0 1 0\rXQ\rEN\r";
    std::string with_lfs = with_crs;
    std::replace(with_lfs.begin(), with_lfs.end(), '\r', '\n');
    const std::string unread = "CE\n GW 1 5 0 0 0 0 0 1e400 0.001\n#GW 1e400\n\nGW 1 5 -5 0 10 5 0 10 0.001\nGE 0\n"
                               "FR 0 1 0 0 14.2 0\nEX 0 1 3 0 1 0 0 0 0 0 1e400\nXQ\nEN\nFR 0 1 0 0 1e400\n";
    const std::string long_wire = "GW 1 5 x-5.00000000000000000e+00 0.00000000000000000e+00 1.00000000000000000e+01 "
                                  "5.00000000000000000e+00 0.00000000000000000e+00 1.00000000000000000e+01 "
                                  "1.00000000000000002e-03 word 1e400";
    struct Case { std::string deck; std::string prepared; };
    const Case cases[] = {
        {with_crs, with_lfs},
        {unread, unread},
        {"CE\n" + long_wire + "\nGE 0\nEN\n", "CE\nGW 1 5 x-5 0 10 5 0 10 0.001 word 1e400\nGE 0\nEN\n"},
    };
    for (const Case& c : cases) {
        const auto prepared = prepare_nec2c_deck(c.deck);
        ASSERT_TRUE(prepared) << prepared.error();
        EXPECT_EQ(prepared->text, c.prepared);
    }
    // nec2c makes the same of the deck with CRs as of the one prepared from it.
    const ScratchDirectory scratch;
    ASSERT_FALSE(scratch.path.empty());
    const fs::path& directory = scratch.path;
    write_text(directory / "crs.nec", with_crs);
    write_text(directory / "lfs.nec", with_lfs);
    ASSERT_EQ(run_program("/usr/bin/nec2c", {"-icrs.nec", "-ocrs.out"}, directory, std::nullopt, 60).exit_code, 0);
    ASSERT_EQ(run_program("/usr/bin/nec2c", {"-ilfs.nec", "-olfs.out"}, directory, std::nullopt, 60).exit_code, 0);
    const auto from_crs = lines_of(read_text(directory / "crs.out"));
    const auto from_lfs = lines_of(read_text(directory / "lfs.out"));
    ASSERT_EQ(from_crs.size(), from_lfs.size());
    EXPECT_GT(from_crs.size(), 50u);
    for (std::size_t i = 0; i < from_crs.size(); ++i)
        if (from_crs[i].find("msec") == std::string::npos) {
            EXPECT_EQ(from_crs[i], from_lfs[i]);
        }
}

// What nec2c's geometry cards make of the structure, and its sweeps.
TEST(PrepareDeck, RefusesWhatNec2cCannotCompute) {
    const auto deck = [](std::string_view cards) { return "CE\n" + std::string(cards) + "\nEN\n"; };
    const std::string wire = "-5 0 10 5 0 10 0.001";
    const auto wires = [&](int segments) { return "GW 1 " + std::to_string(segments) + " " + wire; };
    const auto past_limit = [](int line, std::string_view name) {
        return "input deck line " + std::to_string(line) + ": the " + std::string(name) +
               " card takes the structure past the 46340 segments nec2c can solve";
    };
    const auto beyond = [](int line, std::string_view length, std::string_view name) {
        return "input deck line " + std::to_string(line) + ": the length " + std::string(length) + " on the " +
               std::string(name) + " card is beyond the 1000000 m the model supports";
    };
    const auto sweep = [](std::string_view frequency) {
        return "CE\nGW 1 5 -5 0 10 5 0 10 0.001\nGE 0\n" + std::string(frequency) + "\nEN\n";
    };
    const auto reaches = [](std::string_view mhz) {
        return "input deck line 4: the sweep on the FR card reaches " + std::string(mhz) + " MHz, not above 0 MHz";
    };
    struct Case { std::string deck; std::optional<std::string> refusal; };
    const Case cases[] = {
        {deck(wires(46340)), std::nullopt},
        {deck(wires(46341)), past_limit(2, "GW")},
        {deck(wires(6000) + "\nGX 0 110"), std::nullopt},
        {deck(wires(6000) + "\nGX 0 111"), past_limit(3, "GX")},
        {deck(wires(1000) + "\nGR 0 50"), past_limit(3, "GR")},
        {deck(wires(20000) + "\nGM 0 0 0 0 0 0 0 1 1"), std::nullopt},
        {deck(wires(20000) + "\nGM 0 2 0 0 0 0 0 1 1"), past_limit(3, "GM")},
        {deck("GA 1 50000 10 0 90 0.001"), past_limit(2, "GA")},
        {deck("GH 1 50000 1 10 1 1 1 1 0.001"), past_limit(2, "GH")},
        {deck("SM 200 200 0 0 0 1 0 0\nSC 0 0 1 1 0"), past_limit(2, "SM")},
        // A patch counts as two segments; the SC card with an SP card makes no patch of its own.
        {deck(wires(46337) + "\nSP 0 1 0 0 20 1 0 20\nSC 0 1 1 1 20"), std::nullopt},
        {deck(wires(46337) + "\nSP 0 1 0 0 20 1 0 20\nSC 0 1 1 1 20\nSC 0 1 2 2 20"), past_limit(5, "SC")},
        // Each job builds its own structure; after an NX without comments nec2c reads the deck anew.
        {"CE\n" + wires(30000) + "\nGE 0\nNX\nCE\n" + wires(30000) + "\nGE 0\nNX\n" + wires(1000000) + "\nEN\n",
         std::nullopt},
        {deck("GW 1 5 -1000000 0 10 1000000 0 10 0.001"), std::nullopt},
        {deck("SP 0 0 0 0 30 0 0 1e13"), std::nullopt},  // an angle, an angle and an area after the centre
        {deck("GW 1 5 -5 0 10 5 0 10 1000001"), beyond(2, "1000001", "GW")},
        {deck("GA 1 5 2e6 0 90 0.001"), beyond(2, "2e6", "GA")},
        {deck("GH 1 5 1 -2e6 1 1 1 1 0.001"), beyond(2, "-2e6", "GH")},
        {deck("GW 1 5 -5 0 10 5 0 10 0\nGC 0 0 1 0.001 2e6"), beyond(3, "2e6", "GC")},
        {deck("GW 1 5 " + wire + "\nGM 0 1 0 0 0 0 2e6 0 1"), beyond(3, "2e6", "GM")},
        {deck("SP 0 1 0 0 20 1 0 20\nSC 0 1 1 2e6 20"), beyond(3, "2e6", "SC")},
        {deck("GW 1 5 " + wire + "\nGS 0 0 100000"), std::nullopt},
        {deck("GW 1 5 " + wire + "\nGS 0 0 100001"),
         "input deck line 3: the scale 100001 on the GS card takes the structure beyond the 1000000 m the model "
         "supports"},
        {deck("GW 1 4294967301 " + wire), "input deck line 2: cannot read the whole number 4294967301 on the GW card"},
        {deck("GW 1 5.0 " + wire), "input deck line 2: cannot read the whole number 5.0 on the GW card"},
        {sweep("FR 0 -5 0 0 14.2 -100"), std::nullopt},
        {sweep("FR 2 3 0 0 14.2 -10"), reaches("-5.8")},
        {sweep("FR 0 2 0 0 14.2 -14.2"), reaches("0")},
        {sweep("FR 1 3 0 0 14.2 -1"), reaches("-14.2")},
        {sweep("FR 1 3 0 0 14.2 1e-200"), reaches("0")},
        {sweep("FR 1 3 0 0 14.2 2"), std::nullopt},
        {sweep("FR 0 1"), "input deck line 4: the FR card gives no frequency (nec2c would take 0 MHz)"},
        {sweep("FR 0 1 0 0 -14.2"), "input deck line 4: the frequency -14.2 MHz on the FR card is not above 0 MHz"},
    };
    for (const Case& c : cases) {
        const auto prepared = prepare_nec2c_deck(c.deck);
        if (c.refusal) {
            ASSERT_FALSE(prepared) << c.deck;
            EXPECT_EQ(prepared.error(), *c.refusal);
        } else {
            EXPECT_TRUE(prepared) << c.deck << prepared.error();
        }
    }
}

// The address space nec2c is given: 16 bytes for each element of its
// interaction matrix, (n + 2m)^2 for n segments and m patches, and of its
// symmetry matrix, c^2 for c symmetric copies, 1 KiB for each segment and
// patch, and 64 MiB for the rest, for the largest job of the deck.
TEST(PrepareDeck, GivesNec2cTheAddressSpaceItsStructureNeeds) {
    const auto deck = [](std::string_view cards) { return "CE\n" + std::string(cards) + "\nEN\n"; };
    const auto wires = [](int segments) {
        return "GW 1 " + std::to_string(segments) + " 1 1 10 101 1 10 0.001";
    };
    const std::string cell = "GW 1 10 5 0 10 5 0 15 0.001\nGR 100 100";  // a ring of 100 copies of 10 segments
    const std::string surface = "SM 4 4 -1 -1 0 1 -1 0\nSC 0 0 1 1 0";
    struct Case { std::string deck; std::uint64_t segments, patches, copies; };
    const Case cases[] = {
        {read_text(DATA / "dipole.nec"), 3, 0, 1},
        {deck(wires(300) + "\nGW 2 1 0 0 5 0 0 6 0.001\nGE 0"), 301, 0, 1},
        {deck(wires(7)), 7, 0, 1},  // no GE card: the structure as it stands
        {deck(surface + "\nGE 0"), 0, 16, 1},
        // Each wire end may split a patch in four: 3 more for each of 2 ends.
        {deck("GW 1 1 0.25 0.25 0 0.25 0.25 1 0.001\n" + surface + "\nGE 0"), 1, 16 + 3 * 2, 1},
        {deck("SP 0 0 0 0 5 0 0 1\nGW 1 1 0 0 5 0 0 6 0.001\nGE 0"), 1, 1 + 3 * 1, 1},
        {deck(wires(500) + "\nGX 100 110\nGE 0"), 2000, 0, 4},
        {deck(wires(500) + "\nGX 100 110\nGE 1"), 2000, 0, 4},
        {deck(wires(500) + "\nGX 100 1\nGE 0"), 1000, 0, 2},
        {deck(wires(500) + "\nGX 100 0\nGE 0"), 500, 0, 1},
        {deck(wires(500) + "\nGX 100 10\nGX 2000 100\nGE 0"), 2000, 0, 2},  // the last reflection's cell
        {deck(cell + "\nGE 0"), 1000, 0, 100},
        {deck(cell + "\nGS 0 0 2\nGE 0"), 1000, 0, 100},
        {deck(cell + "\nGW 500 1 0 0 5 0 0 6 0.001\nGE 0"), 1001, 0, 1},
        {deck(cell + "\nGM 0 2 0 0 0 0 0 20 0\nGE 0"), 3000, 0, 1},
        // Moved in place the structure keeps its symmetry; turned about x, not over a ground plane.
        {deck(cell + "\nGM 0 0 30 0 0 0 0 0 0\nGE 0"), 1000, 0, 100},
        {deck(cell + "\nGM 0 0 30 0 0 0 0 0 0\nGE 1"), 1000, 0, 1},
        {deck(cell + "\nGM 0 0 0 0 30 0 0 0 0\nGE 1"), 1000, 0, 100},
        // The largest of each, over the deck's jobs.
        {deck(wires(2000) + "\nGE 0\nNX\nCE\n" + surface + "\nGE 0\nNX\nCE\n" + cell + "\nGE 0"), 2000, 16, 100},
    };
    for (const Case& c : cases) {
        const auto prepared = prepare_nec2c_deck(c.deck);
        ASSERT_TRUE(prepared) << c.deck << prepared.error();
        const std::uint64_t equations = c.segments + 2 * c.patches;
        EXPECT_EQ(prepared->address_space,
                  16 * (equations * equations + c.copies * c.copies) + 1024 * (c.segments + c.patches) + (64u << 20))
            << c.deck;
    }
}

}  // namespace
