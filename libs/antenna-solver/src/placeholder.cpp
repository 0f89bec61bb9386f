namespace orvex::solver {}
