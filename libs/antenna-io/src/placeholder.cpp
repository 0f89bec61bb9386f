namespace orvex::io {}
