#pragma once
// Texts of any script written into a YAML file that Ansible reads.
#include <string>
#include <string_view>

namespace varnicle {

// A double-quoted YAML scalar that reads back as exactly `text`: quotes and
// backslashes escaped, and every character YAML does not allow raw or would
// take for a line break written as an escape. A lone surrogate (no
// character at all) becomes U+FFFD.
std::wstring YamlQuoted(std::wstring_view text);

// YamlQuoted, tagged "!unsafe" when the text holds an opening of Ansible's
// templating ("{{", "{%", "{#"), so that Ansible passes it on as it stands
// instead of evaluating it.
std::wstring AnsibleLiteral(std::wstring_view text);

}  // namespace varnicle
