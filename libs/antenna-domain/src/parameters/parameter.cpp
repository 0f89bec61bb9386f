/*
 * Builds, checks and evaluates the document's named parameters. new_parameter validates one
 * parameter alone (name syntax, description size, that an expression tokenizes, the display unit);
 * validate_parameter_set adds the list-wide rules (count limit, unique ids and names) and then
 * evaluates the whole list, so a set it returns has no cycles, unknown names or dimension
 * mismatches. Evaluation goes through EvaluationRun, a depth-first walk over expression references
 * that memoizes each value and reports results in ascending name order. add_parameter and
 * replace_parameter edit a copy and assign it back only after it validates, so a rejected edit
 * leaves the caller's vector unchanged.
 */
#include "orvex/domain/parameters/parameter.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace orvex::domain {

namespace {

using Code = DomainErrorCode;

// ASCII only: any byte outside A-Z, a-z and '_' cannot start a name, so names with UTF-8 letters
// are rejected.
bool is_name_start(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool is_name_byte(char c) noexcept { return is_name_start(c) || (c >= '0' && c <= '9'); }

// Length is counted in bytes; an empty name fails before front() is read.
bool is_valid_parameter_name(std::string_view name) noexcept {
    if (name.empty() || name.size() > PARAMETER_NAME_LIMIT || !is_name_start(name.front()))
        return false;
    return std::all_of(name.begin() + 1, name.end(), is_name_byte);
}

std::unexpected<DomainError> parameter_id_not_found() {
    return fail(Code::InvalidParameter, "Parameter ID was not found");
}

using NameIndex = std::unordered_map<std::string_view, std::size_t, ParameterNameHash, std::equal_to<>>;

// One evaluation of a whole list. The value table doubles as the memo: each
// parameter is evaluated at most once, later references are one probe.
class EvaluationRun {
public:
    // The index and order hold string_views into the parameters' names, so the parameters behind
    // the span must outlive the run unmodified.
    explicit EvaluationRun(std::span<const Parameter> parameters)
        : parameters_(parameters), on_path_(parameters.size(), false) {
        index_.reserve(parameters.size());
        table_.reserve(parameters.size());
        // A repeated name (only in a list that was never validated): the later one counts.
        for (std::size_t i = 0; i < parameters.size(); ++i)
            index_.insert_or_assign(std::string_view{parameters[i].name()}, i);
        // order_ lists each distinct name once, with the position that won in the index, sorted by
        // name bytes; run() uses it both to drive evaluation and to order the result.
        order_.reserve(index_.size());
        for (const auto& [name, position] : index_)
            order_.emplace_back(name, position);
        std::sort(order_.begin(), order_.end());
    }

    // Evaluates every name before building any result, so the first failure met while walking the
    // names is returned and nothing partial escapes.
    Result<std::vector<EvaluatedParameter>> run() {
        for (const auto& [name, position] : order_)
            ORVEX_TRY(evaluate_named_parameter(name));
        std::vector<EvaluatedParameter> result;
        result.reserve(order_.size());
        for (const auto& [name, position] : order_) {
            // find cannot miss: each name in order_ was just evaluated successfully and stored in
            // table_.
            result.push_back(EvaluatedParameter{std::string{name}, table_.find(name)->second,
                                                parameters_[position].id()});
        }
        return result;
    }

private:
    // Returns the memoized value when present; otherwise evaluates the source with the name on the
    // path, so a reference back to it shows up as a cycle. The depth test counts names on the
    // path, so a reference chain nesting more than PARAMETER_DEPTH_LIMIT parameters fails even
    // without a cycle.
    Result<ParameterValue> evaluate_named_parameter(std::string_view name) {
        if (const auto done = table_.find(name); done != table_.end())
            return done->second;
        if (path_.size() >= PARAMETER_DEPTH_LIMIT)
            return fail(Code::ParameterResourceLimitExceeded, "Parameter dependency depth exceeds 256");
        const auto indexed = index_.find(name);
        // A name on the path is always indexed, so the flag is the path search.
        if (indexed != index_.end() && on_path_[indexed->second])
            return fail(Code::ParameterEvaluationFailed, cycle_detail(name));
        // A name not in the list, e.g. b in 'a + b' when no parameter is called b, fails here
        // rather than in the parser.
        if (indexed == index_.end())
            return fail(Code::ParameterEvaluationFailed, "Unknown parameter '" + std::string{name} + "'");
        const std::size_t position = indexed->second;
        const Parameter& parameter = parameters_[position];

        // A failure below returns early and leaves this name on the path; that is harmless only
        // because every failure ends the whole run.
        path_.push_back(name);
        on_path_[position] = true;
        const auto value = ORVEX_TRY(evaluate_source(parameter.source()));
        path_.pop_back();
        on_path_[position] = false;

        // The declared dimension must match the computed one: a Length parameter whose expression
        // is '2 * 3' evaluates as scalar and is rejected, while '2 m * 3' passes.
        if (value.dimension() != parameter.dimension()) {
            std::string detail = "Parameter '" + parameter.name() + "' evaluates as ";
            detail += dimension_message_word(value.dimension());
            detail += ", expected ";
            detail += dimension_message_word(parameter.dimension());
            return fail(Code::ParameterEvaluationFailed, std::move(detail));
        }
        // Only values that passed the dimension check enter the table, so the memo never serves a
        // mismatched value.
        table_.emplace(parameter.name(), value);
        return value;
    }

    // A fixed source is returned as stored. For an expression, every referenced parameter is
    // evaluated first so that evaluate_expression finds each of them in table_; the parser only
    // looks values up and never evaluates other parameters.
    Result<ParameterValue> evaluate_source(const ParameterSource& source) {
        if (const auto* fixed = source.si_value())
            return fixed->value;
        // The text is tokenized again here; new_parameter's tokens are not kept.
        auto tokens = ORVEX_TRY(tokenize_expression(source.expression()->text));
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (names_a_parameter(tokens, i))
                ORVEX_TRY(evaluate_named_parameter(tokens[i].text));
        }
        return evaluate_expression(std::move(tokens), table_);
    }

    // Every identifier that is not a unit symbol names a parameter. A unit
    // symbol right after a number is that number's unit; anywhere else it is
    // followed too when a parameter has that name, so a parameter called 'ft'
    // resolves whatever the order of the names.
    [[nodiscard]] bool names_a_parameter(const ExpressionTokens& tokens, std::size_t i) const {
        const auto& token = tokens[i];
        if (token.kind != ExpressionTokenKind::Identifier)
            return false;
        if (!classify_unit_symbol(token.text).is_unit())
            return true;
        // In '3 ft' the ft follows a number and is its unit; in 'ft * 2' it is evaluated only if
        // some parameter is named ft, and otherwise the parser rejects it as unknown.
        const bool is_unit_of_number = i > 0 && tokens[i - 1].kind == ExpressionTokenKind::Number;
        return !is_unit_of_number && index_.contains(std::string_view{token.text});
    }

    // Called only when name is already on the path, so find succeeds, and names before the loop
    // are left out: path x, a, b with name a gives 'Parameter cycle: a -> b -> a'.
    [[nodiscard]] std::string cycle_detail(std::string_view name) const {
        const auto first = std::find(path_.begin(), path_.end(), name);
        std::string detail = "Parameter cycle: ";
        for (auto it = first; it != path_.end(); ++it) {
            detail += *it;
            detail += " -> ";
        }
        detail += name;
        return detail;
    }

    std::span<const Parameter> parameters_;
    NameIndex index_;
    std::vector<std::pair<std::string_view, std::size_t>> order_;  // ascending bytes
    ParameterValueTable table_;
    // Names under evaluation, outermost first; on_path_ mirrors it by list position so the cycle
    // test needs no search.
    std::vector<std::string_view> path_;
    std::vector<bool> on_path_;
};

}  // namespace

// Validates one parameter on its own; references to other parameters are not resolved here, so an
// unknown name or a cycle only surfaces in validate_parameter_set.
Result<Parameter> new_parameter(ObjectId id, std::string name, ParameterDimension dimension,
                                ParameterSource source, std::string description,
                                std::optional<std::string> display_unit) {
    if (!is_valid_parameter_name(name))
        return fail(Code::InvalidParameter,
                    "Parameter name must match [A-Za-z_][A-Za-z0-9_]* and be at most 64 bytes");
    if (description.size() > PARAMETER_DESCRIPTION_LIMIT)
        return fail(Code::InvalidParameter, "Parameter description exceeds 1024 bytes");
    // Tokenizing catches unsupported characters, bad numeric literals and the byte and token
    // limits, but not grammar errors such as '1 +'.
    if (const auto* expression = source.expression())
        ORVEX_TRY(tokenize_expression(expression->text));
    // The unit must belong to the parameter's dimension: 'mm' suits a Length parameter, 'MHz' does
    // not.
    if (display_unit) {
        const auto unit = classify_unit_symbol(*display_unit);
        if (!unit.is_unit())
            return fail(Code::InvalidParameter, "Parameter display unit is unsupported");
        if (unit.dimension() != dimension)
            return fail(Code::InvalidParameter, "Parameter display unit has the wrong dimension");
    }
    return Parameter{id, std::move(name), dimension, std::move(source), std::move(description),
                     std::move(display_unit)};
}

// Takes the list by value and hands it back unchanged on success.
Result<std::vector<Parameter>> validate_parameter_set(std::vector<Parameter> parameters) {
    if (parameters.size() > PARAMETER_COUNT_LIMIT)
        return fail(Code::ParameterResourceLimitExceeded, "Parameter count exceeds 4096");
    // seen_names holds views into the list's own names, which stay valid because the vector is not
    // touched during the loop.
    std::unordered_set<ObjectId> seen_ids;
    std::unordered_set<std::string_view> seen_names;
    seen_ids.reserve(parameters.size());
    seen_names.reserve(parameters.size());
    for (const auto& parameter : parameters) {
        if (!seen_ids.insert(parameter.id()).second || !seen_names.insert(parameter.name()).second)
            return fail(Code::InvalidParameter, "Parameter IDs and names must be unique");
    }
    // Full evaluation rejects cycles, unknown references, dimension mismatches and non-finite
    // results; the evaluated values are discarded.
    ORVEX_TRY(evaluate_parameters(parameters));
    return parameters;
}

// A fresh run per call; nothing is cached between calls.
Result<std::vector<EvaluatedParameter>> evaluate_parameters(std::span<const Parameter> parameters) {
    return EvaluationRun{parameters}.run();
}

// Evaluates the whole list, so a failure in any parameter fails this lookup even when the named
// one would evaluate.
Result<ParameterValue> evaluate_parameter_by_name(std::span<const Parameter> parameters, std::string_view name) {
    const auto evaluated = ORVEX_TRY(evaluate_parameters(parameters));
    return find_evaluated_parameter(evaluated, name);
}

Result<ParameterValue> find_evaluated_parameter(std::span<const EvaluatedParameter> evaluated,
                                                std::string_view name) {
    // The names are unique and ascending, so the first match is the only one.
    const auto found = std::lower_bound(
        evaluated.begin(), evaluated.end(), name,
        [](const EvaluatedParameter& entry, std::string_view key) { return entry.name < key; });
    if (found == evaluated.end() || found->name != name)
        return fail(Code::InvalidParameter, "Parameter name was not found");
    return found->value;
}

// First match by id; null when absent.
const Parameter* find_parameter_by_id(std::span<const Parameter> parameters, const ObjectId& id) noexcept {
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const Parameter& parameter) { return parameter.id() == id; });
    return found == parameters.end() ? nullptr : &*found;
}

// Resolves the id to its name, then evaluates the whole list as evaluate_parameter_by_name does.
Result<ParameterValue> evaluate_parameter_by_id(std::span<const Parameter> parameters, const ObjectId& id) {
    const auto* parameter = find_parameter_by_id(parameters, id);
    if (parameter == nullptr)
        return parameter_id_not_found();
    return evaluate_parameter_by_name(parameters, parameter->name());
}

// The copy makes the edit all-or-nothing: the caller's vector is replaced only if the extended
// list passes validate_parameter_set, so for example a duplicate name leaves it as it was.
Status add_parameter(std::vector<Parameter>& parameters, Parameter parameter) {
    auto copy = parameters;
    copy.push_back(std::move(parameter));
    parameters = ORVEX_TRY(validate_parameter_set(std::move(copy)));
    return {};
}

// The replacement takes the old one's slot, found by id. Renaming a parameter that others
// reference leaves their expressions naming an unknown parameter, so the whole replacement is
// rejected and the vector stays unchanged.
Status replace_parameter(std::vector<Parameter>& parameters, Parameter parameter) {
    const auto found = std::find_if(parameters.begin(), parameters.end(),
                                    [&](const Parameter& old) { return old.id() == parameter.id(); });
    if (found == parameters.end())
        return parameter_id_not_found();
    auto copy = parameters;
    copy[static_cast<std::size_t>(found - parameters.begin())] = std::move(parameter);
    parameters = ORVEX_TRY(validate_parameter_set(std::move(copy)));
    return {};
}

Result<std::vector<ObjectId>> collect_parameter_references(std::span<const Parameter> parameters,
                                                           const ObjectId& id) {
    const auto* target = find_parameter_by_id(parameters, id);
    if (target == nullptr)
        return parameter_id_not_found();
    // Pairs each id with its name so the result can be ordered by referencing name.
    std::vector<std::pair<std::string_view, ObjectId>> referencing;
    for (const auto& parameter : parameters) {
        const auto* expression = parameter.source().expression();
        if (expression == nullptr)
            continue;
        // An expression that does not tokenize is skipped rather than failing the query.
        const auto tokens = tokenize_expression(expression->text);
        if (!tokens)
            continue;
        // Matching is textual on identifier tokens, so a parameter is listed once however often it
        // names the target, and the target itself is listed if its own expression names it.
        const bool names_target = std::any_of(tokens->begin(), tokens->end(), [&](const ExpressionToken& token) {
            return token.kind == ExpressionTokenKind::Identifier && token.text == target->name();
        });
        if (names_target)
            referencing.emplace_back(parameter.name(), parameter.id());
    }
    // Ids come back ordered by the referencing parameter's name; stable_sort keeps list order
    // between equal names.
    std::stable_sort(referencing.begin(), referencing.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ObjectId> ids;
    ids.reserve(referencing.size());
    for (const auto& [name, referencing_id] : referencing)
        ids.push_back(referencing_id);
    return ids;
}

}  // namespace orvex::domain
