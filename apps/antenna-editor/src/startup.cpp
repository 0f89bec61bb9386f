// Placeholder until the command line lands.
namespace orvex::editor {}
