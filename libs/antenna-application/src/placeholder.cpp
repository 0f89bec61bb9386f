namespace orvex::app {}
